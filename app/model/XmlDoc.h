#pragma once
// Reading and writing whole XML documents for the persistent objects and the
// language files.
#include <QByteArray>
#include <QDomDocument>
#include <QString>

// Parses bytes in whatever encoding their byte-order mark or declaration
// names. Unlike QDomDocument::setContent, text made only of blanks is kept,
// so a string property holding " " loads back as " ". False on any error,
// when there is no root element, or when elements nest deeper than 64 levels
// (no real document does); doc then holds the root and the elements that
// were complete before the error.
bool ParseXmlDocument(const QByteArray& bytes, QDomDocument& doc, QString* errorText = nullptr);

// The document as text: processing instructions on their own lines, then the
// root element with its children indented two spaces per level and
// attributes in name order. False when some text cannot be written as XML.
bool XmlDocumentText(const QDomDocument& doc, QString& text);

// True when bytes hold one well-formed document.
bool IsWellFormedXml(const QByteArray& bytes);

// Writes the document as UTF-16 LE with a byte-order mark. A document that
// does not read back is not written: false, or the error
// "error occurs when save xml file." when not silent. The file is replaced
// through a temporary file in its folder, so a failed write leaves the old
// one; write errors raise an error naming the file.
bool SaveXmlDocument(const QDomDocument& doc, const QString& fileName, bool silent);
