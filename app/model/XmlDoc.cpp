#include "XmlDoc.h"

#include "BasUtils.h"
#include "EngineError.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>

namespace {

// Real documents nest a handful of levels; a deeper one is damaged or
// hostile, and building its tree would take quadratic time.
constexpr int MAX_XML_DEPTH = 64;

// Appends to the current element, or to the document at the top level.
void AppendNode(QDomDocument& doc, QDomElement current, const QDomNode& node)
{
    if (current.isNull())
        doc.appendChild(node);
    else
        current.appendChild(node);  // nodes are shared handles
}

void AppendStartElement(QDomDocument& doc, QDomElement& current, const QXmlStreamReader& reader)
{
    QDomElement element = doc.createElement(reader.qualifiedName().toString());
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    AppendNode(doc, current, element);
    current = element;
}

void AppendCharacters(QDomDocument& doc, QDomElement& current, const QXmlStreamReader& reader)
{
    if (current.isNull())
        return;  // blanks between top-level nodes
    const QString text = reader.text().toString();
    if (reader.isCDATA())
        current.appendChild(doc.createCDATASection(text));
    else
        current.appendChild(doc.createTextNode(text));
}

// After an error the elements still open are unfinished, their text maybe
// cut short. All but the root are dropped, so that what is left of the
// document holds only complete elements.
void DropUnfinished(QDomElement current)
{
    for (;;) {
        QDomNode parent = current.parentNode();
        if (current.isNull() || !parent.isElement())
            return;  // the root stays
        parent.removeChild(current);
        current = parent.toElement();
    }
}

void WriteElement(QXmlStreamWriter& writer, const QDomElement& element)
{
    writer.writeStartElement(element.tagName());
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName();
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        writer.writeAttribute(name, element.attribute(name));
    if (element.firstChildElement().isNull()) {
        const QString text = element.text();
        if (!text.isEmpty())
            writer.writeCharacters(text);
    } else {
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            WriteElement(writer, child);
    }
    writer.writeEndElement();
}

QByteArray Utf16LEWithBom(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// What went wrong in the file call just made. A write that stops short (a
// full disk, a size limit) is no error to QSaveFile, whose text then says
// nothing useful ("Unknown error"); errno, read at once, names the cause.
QString FileErrorText(const QSaveFile& file, int savedErrno)
{
    return savedErrno != 0 ? qt_error_string(savedErrno) : file.errorString();
}

// Unbuffered, so that every byte is written by the write call itself and
// its failure is seen there, with its errno.
void WriteFileReplacing(const QString& fileName, const QByteArray& bytes)
{
    // Without this the open below names the file with "No such file or
    // directory", whatever keeps its folder from being made.
    const QString folderFault = MakeFoldersFault(ExtractFilePath(fileName));
    if (!folderFault.isEmpty())
        RaiseError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, folderFault));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        RaiseError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    errno = 0;
    if (file.write(bytes) != bytes.size())
        RaiseError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, FileErrorText(file, errno)));
    if (!file.commit())
        RaiseError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

} // namespace

namespace {

// The reader passes text that is not valid in a UTF-16 or UTF-32 encoding
// (a lone surrogate) on as replacement characters, silently. Text whose
// encoding only its declaration names is left to the reader.
bool BrokenUnicode(const QByteArray& bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes, u'<');
    if (!encoding || (*encoding == QStringConverter::Utf8 && !bytes.startsWith("\xEF\xBB\xBF")))
        return false;
    QStringDecoder decoder(*encoding);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return true;
    // The UTF-16 decoder lets a lone surrogate through.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

bool ParseXmlDocument(const QByteArray& bytes, QDomDocument& doc, QString* errorText)
{
    if (BrokenUnicode(bytes)) {
        if (errorText)
            *errorText = QStringLiteral("text that is not valid in its encoding");
        return false;
    }
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    // Null at the top level. (A copy of a fresh QDomDocument would stay null
    // even after the document itself comes to life, so the document is
    // addressed directly there.)
    QDomElement current;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > MAX_XML_DEPTH)
                reader.raiseError(QStringLiteral("elements nested deeper than %1 levels").arg(MAX_XML_DEPTH));
            else
                AppendStartElement(doc, current, reader);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            current = current.parentNode().toElement();
            break;
        case QXmlStreamReader::Characters:
            AppendCharacters(doc, current, reader);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            AppendNode(doc, current,
                       doc.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                       reader.processingInstructionData().toString()));
            break;
        default:
            break;  // declaration, comments, DTD
        }
    }
    if (reader.hasError()) {
        DropUnfinished(current);
        if (errorText)
            *errorText = QStringLiteral("%1 (line %2, column %3)")
                             .arg(reader.errorString())
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber());
        return false;
    }
    if (doc.documentElement().isNull()) {
        if (errorText)
            *errorText = QStringLiteral("no root element");
        return false;
    }
    return true;
}

bool XmlDocumentText(const QDomDocument& doc, QString& text)
{
    QStringList parts;
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isProcessingInstruction()) {
            const QDomProcessingInstruction instruction = node.toProcessingInstruction();
            parts << QStringLiteral("<?%1 %2?>").arg(instruction.target(), instruction.data());
        } else if (node.isElement()) {
            QString elementText;
            QXmlStreamWriter writer(&elementText);
            writer.setAutoFormatting(true);
            writer.setAutoFormattingIndent(2);
            WriteElement(writer, node.toElement());
            if (writer.hasError())
                return false;
            parts << elementText.trimmed();
        }
    }
    text = parts.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return true;
}

bool IsWellFormedXml(const QByteArray& bytes)
{
    QDomDocument check;
    return !bytes.isEmpty() && ParseXmlDocument(bytes, check);
}

bool SaveXmlDocument(const QDomDocument& doc, const QString& fileName, bool silent)
{
    QString text;
    const QByteArray bytes = XmlDocumentText(doc, text) ? Utf16LEWithBom(text) : QByteArray();
    if (!IsWellFormedXml(bytes)) {
        if (!silent)
            RaiseError(QStringLiteral("error occurs when save xml file."));
        return false;
    }
    WriteFileReplacing(fileName, bytes);
    return true;
}
