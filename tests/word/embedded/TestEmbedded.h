// What the embedded engine's tests build their templates from: runs, bookmarks and
// paragraphs of Office Open XML, a template loaded from its bytes and the document's
// bytes back, and the places of a document where content can stand.
#pragma once

#include "word/embedded/UWordEmbedded.h"

#include "support/TestWord.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

inline std::string R(const std::string& text, const std::string& props = {})
{
    return "<w:r>" + (props.empty() ? std::string() : "<w:rPr>" + props + "</w:rPr>") + "<w:t xml:space=\"preserve\">" +
        text + "</w:t></w:r>";
}
inline std::string BS(int id, const std::string& name)
{
    return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
}
inline std::string BE(int id)
{
    return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>";
}
inline std::string P(const std::string& inner)
{
    return "<w:p>" + inner + "</w:p>";
}

inline std::unique_ptr<TWordEmbeddedDoc> Load(const std::string& bytes, const std::string& name = "Brief.dotx")
{
    std::string error;
    auto doc = TWordEmbeddedDoc::FromBytes(bytes, name, false, {}, error);
    EXPECT_TRUE(doc) << error;
    EXPECT_EQ(error, "");
    return doc;
}

inline std::string Bytes(TWordEmbeddedDoc& doc)
{
    std::string bytes;
    EXPECT_EQ(doc.Serialize(bytes).Text(), "");
    return bytes;
}

inline std::string FilledBody(const std::string& body, const std::string& name, const std::string& answer)
{
    TDocxLayout layout;
    layout.Body = body;
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->FillBookmark(name, answer).Text(), "");
    return PartOf(Bytes(*doc), "word/document.xml");
}

inline std::size_t Count(const std::string& xml, const char* xpath)
{
    return ParseXml(xml)->select_nodes(xpath).size();
}

// A place of a document where content can stand: a story and how content is put there.
struct TPlace {
    const char* Label;
    std::string TDocxLayout::*Story;
    std::function<std::string(const std::string&)> Wrap;
    const char* Part;  // the part that holds the story
};

// A layout with the content at the place; the body holds at least an empty paragraph.
inline TDocxLayout LayoutAt(const TPlace& place, const std::string& content)
{
    TDocxLayout layout;
    layout.*place.Story = place.Wrap(content);
    if (place.Story != &TDocxLayout::Body)
        layout.Body = P("");
    return layout;
}

// The content in a text box anchored in a paragraph of its own.
inline std::string InTextBox(const std::string& content)
{
    return P(R("Logo ") + "<w:r><w:drawing><wps:txbx><w:txbxContent>" + content +
             "</w:txbxContent></wps:txbx></w:drawing></w:r>");
}
