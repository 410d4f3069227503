#include "platform/DisplayText.h"

#include <QFile>
#include <QStringDecoder>

QString DisplayText(std::string_view Bytes) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArrayView View(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    QString Text = Decoder(View);
    if (Decoder.hasError())
        Text = QString::fromLatin1(View);
    return Text;
}

std::string PathBytes(const QString& Path) {
    return QFile::encodeName(Path).toStdString();
}

QString DisplayPath(const std::string& Path) {
    return QFile::decodeName(QByteArray::fromStdString(Path));
}
