/*
 * Turns raw bytes into text for the screen and cuts long text before decoding it, so that only the
 * kept part is converted.
 */
#include "platform/DisplayText.h"

#include <QStringDecoder>

QString DisplayText(std::string_view Bytes) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArrayView View(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    QString Text = Decoder(View);
    // One invalid sequence turns the whole text to Latin-1, not just the bad bytes.
    if (Decoder.hasError())
        Text = QString::fromLatin1(View);
    return Text;
}

QString DisplayText(std::string_view Bytes, std::size_t MaxBytes) {
    if (Bytes.size() <= MaxBytes)
        return DisplayText(Bytes);
    std::size_t Cut = MaxBytes;
    // Bytes[Cut] is the first byte left out. For "aé" (three bytes) and a limit of 2, Cut moves
    // from 2 to 1, giving "a…".
    while (Cut > 0 && (static_cast<unsigned char>(Bytes[Cut]) & 0xC0) == 0x80)
        --Cut; // not inside a UTF-8 sequence
    return DisplayText(Bytes.substr(0, Cut)) + QChar(0x2026);
}

QString ShownOptionName(std::string_view Name) {
    return DisplayText(Name, ShownNameBytes);
}

std::string DescriptionBytes(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& Line : Lines)
        Text += (Text.empty() ? "" : "\n") + Line;
    return Text;
}

QString ShownDescription(const std::vector<std::string>& Lines, std::size_t MaxBytes) {
    return DisplayText(DescriptionBytes(Lines), MaxBytes);
}

