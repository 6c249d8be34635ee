/*
 * Reads attributes of TinyXML elements in two ways. The Get forms store the default first and let
 * a readable text overwrite it. The Require forms go through XmlRequireAttribute and throw when
 * the attribute is missing. Every thrown problem passes through XmlError, which appends the node's
 * document name and row. XmlLoadFile reads a data file and refuses it through XmlTextProblem
 * before any parsing. It then parses the text with XmlParse and checks both the parser's error
 * state and that a root element exists.
 */
#include "Engine/Xml.h"

#include "Engine/DataFile.h"
#include "Engine/Error.h"
#include "Engine/ScopedArray.h"
#include "Engine/StringUtil.h"
#include "Engine/XmlNesting.h"

#include <cstdio>

namespace
{

int XmlLine(const TiXmlNode* node)
{
    return node->GetDocument() ? node->Row() : 0;
}

} // namespace

std::string XmlGetAttribute(const TiXmlElement* element, const std::string& name,
                            const std::string& defaultValue)
{
    // Null only when the attribute is absent: an attribute written as name="" yields the empty
    // string, not the default.
    const std::string* text = element->Attribute(name);
    return text ? *text : defaultValue;
}

void XmlGetString(const TiXmlElement* element, const std::string& name, std::string& value,
                  const std::string& defaultValue)
{
    value = XmlGetAttribute(element, name, defaultValue);
}

bool XmlGetBool(const TiXmlElement* element, const std::string& name, bool defaultValue)
{
    bool value = defaultValue;
    StringToBool(element->Attribute(name.c_str()), value);
    return value;
}

void XmlGetBool(const TiXmlElement* element, const std::string& name, bool& value,
                bool defaultValue)
{
    value = XmlGetBool(element, name, defaultValue);
}

void XmlGetInt(const TiXmlElement* element, const std::string& name, int& value, int defaultValue)
{
    value = defaultValue;
    if (const char* text = element->Attribute(name.c_str()))
        StringToInt(text, value);
}

void XmlGetFloat(const TiXmlElement* element, const std::string& name, float& value,
                 float defaultValue)
{
    value = defaultValue;
    if (const char* text = element->Attribute(name.c_str()))
        StringToFloat(text, value);
}

void XmlGetDouble(const TiXmlElement* element, const std::string& name, double& value,
                  float defaultValue)
{
    value = defaultValue;
    if (const char* text = element->Attribute(name.c_str()))
        StringToDouble(text, value);
}

const char* XmlRequireAttribute(const TiXmlElement* element, const std::string& name)
{
    const char* text = element->Attribute(name.c_str());
    // XmlError never returns, so a returned pointer is never null.
    if (!text)
        XmlError(element, "Missing attribute '", name, "'");
    return text;
}

void XmlRequireString(const TiXmlElement* element, const std::string& name, std::string& value)
{
    value = XmlRequireAttribute(element, name);
}

void XmlRequireInt(const TiXmlElement* element, const std::string& name, int& value)
{
    StringToInt(XmlRequireAttribute(element, name), value);
}

void XmlRequireFloat(const TiXmlElement* element, const std::string& name, float& value)
{
    StringToFloat(XmlRequireAttribute(element, name), value);
}

void XmlRequireDouble(const TiXmlElement* element, const std::string& name, double& value)
{
    StringToDouble(XmlRequireAttribute(element, name), value);
}

bool XmlRequireBool(const TiXmlElement* element, const std::string& name)
{
    return ParseBool(XmlRequireAttribute(element, name));
}

void XmlRequireBool(const TiXmlElement* element, const std::string& name, bool& value)
{
    StringToBool(XmlRequireAttribute(element, name), value);
}

std::string XmlRequirePath(const TiXmlElement* element, const std::string& name,
                           const std::string& directory)
{
    // Read outside the try, so a missing attribute throws its own message and is not caught below.
    const char* const file = XmlRequireAttribute(element, name);
    try
    {
        return JoinDataPath(directory, file);
    }
    catch (const std::exception& e)
    {
        // Only the JoinDataPath message is kept, now followed by the element's location; XmlError
        // never returns, so control cannot fall off the end.
        XmlError(element, e.what());
    }
}

const TiXmlElement* XmlRequireChild(const TiXmlNode* node, const char* name, bool required)
{
    const TiXmlElement* child = node->FirstChildElement(name);
    if (!child && required)
        XmlError(node, "Missing '", name, "' element!");
    return child;
}

void XmlError(const TiXmlNode* node, const std::string& a, const std::string& b,
              const std::string& c, const std::string& d, const std::string& e)
{
    throw Error(a + b + c + d + e, " in:\n", XmlLocation(node));
}

std::string XmlLowerTag(const TiXmlElement* element)
{
    std::string tag = element->ValueStr();
    ToLower(tag);
    return tag;
}

std::string XmlLocation(const TiXmlNode* node)
{
    return XmlDocumentName(node) + ", line " + ToString(XmlLine(node));
}

std::string XmlDocumentName(const TiXmlNode* node)
{
    const TiXmlDocument* document = node->GetDocument();
    // The document's Value serves as its name; a node that is in no document has none.
    return document ? document->ValueStr() : "<unknown>";
}

void XmlUnknownTag(const TiXmlElement* element)
{
    std::printf("Unknown XML tag '%s', in file '%s' line %d\n", element->Value(),
                XmlDocumentName(element).c_str(), XmlLine(element));
}

void XmlUnknownValue(const std::string& tag, const std::string& attribute, const std::string& value)
{
    std::printf("Unknown attribute value '%s' in '<%s ... %s='%s' ...>'\n", value.c_str(),
                tag.c_str(), attribute.c_str(), value.c_str());
}

std::string XmlTextProblem(const char* text, std::size_t size, std::size_t openBytes)
{
    // Shifting by 20 turns bytes into whole megabytes: MaxXmlBytes is 4 << 20, so the message says
    // 4 MB.
    if (size > MaxXmlBytes)
        return "the document is larger than the " + ToString(MaxXmlBytes >> 20) +
               " MB an XML file may have";
    // A text that fits alone may still be refused: with 2 MB of including documents open, a 4 MB
    // text makes 6 MB, above the 5 MB of MaxOpenXmlBytes.
    if (openBytes + size > MaxOpenXmlBytes)
        return "with the files that include it, the document is larger than the " +
               ToString(MaxOpenXmlBytes >> 20) + " MB that may be read at once";
    // Nesting is checked only for texts within both limits; an empty result means the text may be
    // parsed.
    return CheckXmlNesting(text);
}

void XmlParse(TiXmlDocument& document, const char* text)
{
    // The longest UTF-8 sequence TinyXML steps over is four bytes.
    const std::size_t longestStep = 4;
    // The copy ends at the text's first NUL and the appended NULs follow it, so a step from a lead
    // byte there lands in bytes that padded owns.
    std::string padded(text);
    padded.append(longestStep, '\0');
    document.Parse(padded.c_str());
}

std::size_t XmlLoadFile(const std::string& file, TiXmlDocument& document, std::size_t openBytes)
{
    if (file.empty())
        throw Error("XML filename was not specified!");
    std::size_t size = 0;
    const ScopedArray<char> text(ReadFile(file, &size));
    // The limits use the size ReadFile reports, not the length up to the first NUL, which is all
    // the parser sees.
    const std::string problem = XmlTextProblem(text.Get(), size, openBytes);
    if (!problem.empty())
        XmlError(&document, "XML parsing error '", problem, "'");
    XmlParse(document, text.Get());
    if (document.Error())
        XmlError(&document, "XML parsing error '", document.ErrorDesc(), "'");
    // The parser accepts a text of comments, declarations or a stray '<'.
    if (!document.RootElement())
        XmlError(&document, "XML parsing error '", "no root element", "'");
    // A caller can add this to openBytes when it loads the documents this one includes.
    return size;
}
