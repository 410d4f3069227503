#include "platform/DisplayText.h"

QString DisplayText(std::string_view Bytes, std::size_t MaxBytes) {
    const ShownBytes Part = ShownPart(Bytes, MaxBytes);
    const auto Size = static_cast<qsizetype>(Part.Bytes.size());
    // Both drop a byte order mark at the start of UTF-8 text, as DisplayUtf8 does.
    QString Text = Part.Latin1 ? QString::fromLatin1(Part.Bytes.data(), Size)
                               : QString::fromUtf8(Part.Bytes.data(), Size);
    if (Part.Cut)
        Text += QChar(0x2026);
    return Text;
}

QString ShownOptionName(std::string_view Name) {
    return DisplayText(Name, ShownNameBytes);
}

QString ShownDescription(const std::vector<std::string>& Lines, std::size_t MaxBytes) {
    return DisplayText(DescriptionBytes(Lines), MaxBytes);
}
