// Word-processor files for the engine tests: small templates built from a few lines of
// XML, zips with exactly the headers a test needs, and readers for the results.
#pragma once

#include "word/UWordPackage.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One entry of a zip made by MakeZip. Name is the path inside the archive and Data its bytes,
// which libzip reads in place without copying, so the vector must stay alive and unchanged until
// MakeZip returns.
struct TTestEntry {
    std::string Name;
    std::string Data;
};

// A zip made by libzip, entries in the given order.
inline std::string MakeZip(const std::vector<TTestEntry>& entries)
{
    // Writes into an in-memory libzip buffer source rather than a file. ZIP_TRUNCATE starts the
    // buffer empty, so the result holds only the given entries.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open_from_source failed");
    // zip_close drops the archive's reference to its source. This extra reference keeps the buffer
    // alive so the finished bytes can still be read out of it afterwards.
    zip_source_keep(target);
    for (const TTestEntry& entry : entries) {
        // With freep 0 libzip neither copies nor frees entry.Data. The strings are read only when
        // zip_close below compresses and writes the entries.
        zip_source_t* source = zip_source_buffer(zip, entry.Data.data(), entry.Data.size(), 0);
        if (zip_file_add(zip, entry.Name.c_str(), source, 0) < 0)
            throw std::runtime_error("zip_file_add failed");
    }
    // Only at close does libzip write the local headers, the data and the central directory into
    // target. If close fails, the buffer holds no usable zip.
    if (zip_close(zip) != 0)
        throw std::runtime_error("zip_close failed");
    // Reopens the kept buffer and copies it out in 4096-byte pieces. The loop stops when a read
    // returns 0 at the end or a negative value on error.
    zip_source_open(target);
    std::string bytes;
    char buffer[4096];
    zip_int64_t got = 0;
    while ((got = zip_source_read(target, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    zip_source_close(target);
    // Releases the reference taken by zip_source_keep, which is the last one left, so the buffer
    // is freed here.
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

// A zip written byte by byte: each entry is one stored deflate block holding Data, and
// both headers claim ClaimedSize as the unpacked size. Lets a test lie about sizes.
struct TRawEntry {
    std::string Name;
    std::string Data;
    // Written into both the local and the central header as the uncompressed size, whatever Data's
    // real length is. The default 0 claims an empty entry even when Data holds bytes.
    std::uint32_t ClaimedSize = 0;
};

// Bitwise CRC-32 as zip headers carry it: the register starts at all ones and is inverted at the
// end. Because the checksum is right, only the claimed size in a raw entry is wrong.
inline std::uint32_t TestCrc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        // The mask 0u - (crc & 1) is all ones when the low bit is set and zero otherwise. So the
        // polynomial is XORed in only after a one bit is shifted out, with no branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds the archive by hand in three parts. First come the local header and data of each entry,
// then a central directory with one record per entry pointing back at its local header, then the
// end record that locates that directory.
inline std::string MakeRawZip(const std::vector<TRawEntry>& entries)
{
    // Appends v little-endian, as zip requires. u16 keeps only the low 16 bits, and u32 is two u16
    // calls, low half first.
    const auto u16 = [](std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    const auto u32 = [&](std::string& out, std::uint32_t v) {
        u16(out, v & 0xFFFF);
        u16(out, v >> 16);
    };
    std::string body;
    std::string directory;
    for (const TRawEntry& entry : entries) {
        // A stored deflate block is one header byte, then LEN and its one's complement NLEN, then
        // the raw bytes. LEN has 16 bits, so Data must stay under 65536 bytes. For Data "abc" the
        // block is 01 03 00 FC FF 61 62 63, eight bytes.
        std::string deflated;
        deflated += '\x01';  // final block, stored
        u16(deflated, static_cast<std::uint32_t>(entry.Data.size()));
        u16(deflated, static_cast<std::uint32_t>(~entry.Data.size() & 0xFFFF));
        deflated += entry.Data;
        // Taken before this entry's local header is appended, so it is that header's byte offset,
        // which the central directory record must name.
        const auto offset = static_cast<std::uint32_t>(body.size());
        const std::uint32_t crc = TestCrc32(entry.Data);
        // The fields that local and central header share, in the same order. The compressed size
        // is the real block length and the uncompressed size is the claimed one, so both headers
        // tell the same lie.
        const auto writeCommon = [&](std::string& out) {
            u16(out, 20);    // version needed
            u16(out, 0);     // flags
            u16(out, 8);     // deflate
            u16(out, 0);     // time
            u16(out, 0x21);  // date 1980-01-01
            u32(out, crc);
            u32(out, static_cast<std::uint32_t>(deflated.size()));
            u32(out, entry.ClaimedSize);
            u16(out, static_cast<std::uint32_t>(entry.Name.size()));
            u16(out, 0);  // extra
        };
        // Local file header: its signature, then the common fields, the name and the block.
        u32(body, 0x04034b50);
        writeCommon(body);
        body += entry.Name;
        body += deflated;
        // Central directory record. Its signature and a "version made by" field come before the
        // common fields. After them come the comment, disk and attribute fields that only this
        // record has, then the local header's offset and the name.
        u32(directory, 0x02014b50);
        u16(directory, 20);  // version made by
        writeCommon(directory);
        u16(directory, 0);  // comment
        u16(directory, 0);  // disk
        u16(directory, 0);  // internal attributes
        u32(directory, 0);  // external attributes
        u32(directory, offset);
        directory += entry.Name;
    }
    // End of central directory record: disk numbers 0, the entry count for this disk and in total,
    // and the directory's size. Its offset equals body.size() because the directory directly
    // follows the bodies. A zero comment length ends the record.
    std::string end;
    u32(end, 0x06054b50);
    u16(end, 0);
    u16(end, 0);
    u16(end, static_cast<std::uint32_t>(entries.size()));
    u16(end, static_cast<std::uint32_t>(entries.size()));
    u32(end, static_cast<std::uint32_t>(directory.size()));
    u32(end, static_cast<std::uint32_t>(body.size()));
    u16(end, 0);
    return body + directory + end;
}

// The WordprocessingML namespace, which StoryXml binds to the prefix w in every story it writes.
inline const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline const char* const kTemplateMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline const char* const kDocumentMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// An Office Open XML template; the story texts are the inner XML of their root, with
// the prefix "w" bound. An empty story is left out.
struct TDocxLayout {
    std::string Body;
    std::string Header;
    std::string Footer;
    std::string Footnotes;
    // Not empty by default, so a template gets a settings part unless a test clears this text or
    // sets HasSettings to false.
    std::string Settings = "<w:zoom w:percent=\"100\"/><w:compat/>";
    // False leaves out settings.xml, its content type and its relationship entirely, whatever
    // Settings holds.
    bool HasSettings = true;
    // The content type given to word/document.xml. Set it to kDocumentMainType to make a document
    // instead of a template.
    std::string MainType = kTemplateMainType;
    // True adds a VBA project binary, its relationship, and a data part with its own relationship.
    bool Macros = false;
};

// Wraps inner in an element w:root, with the XML declaration and the w namespace. extraNamespaces
// is pasted verbatim into the start tag, so it must begin with a blank. inner is not escaped.
inline std::string StoryXml(const char* root, const std::string& inner, const std::string& extraNamespaces = {})
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:") + root + " xmlns:w=\"" +
        kW + "\"" + extraNamespaces + ">" + inner + "</w:" + root + ">";
}

inline std::vector<TTestEntry> DocxEntries(const TDocxLayout& layout)
{
    // Base URI of the officeDocument relationship types; each story's type name is appended to it.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
        layout.MainType + "\"/>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<TTestEntry> parts;
    // Adds one story: its part, a content-type Override and a relationship from the document. The
    // id is rId plus the part count so far, so a header and a footer get rId1 and rId2, and a
    // story that is left out shifts later ids down.
    const auto story = [&](const std::string& inner, const char* root, const char* file, const char* type,
                           const char* contentType) {
        if (inner.empty())
            return;
        parts.push_back({std::string("word/") + file, StoryXml(root, inner)});
        types += std::string("<Override PartName=\"/word/") + file + "\" ContentType=\"" +
            "application/vnd.openxmlformats-officedocument.wordprocessingml." + contentType + "+xml\"/>";
        rels += "<Relationship Id=\"rId" + std::to_string(parts.size()) + "\" Type=\"" + rel + type + "\" Target=\"" +
            file + "\"/>";
    };
    story(layout.Header, "hdr", "header1.xml", "header", "header");
    story(layout.Footer, "ftr", "footer1.xml", "footer", "footer");
    story(layout.Footnotes, "footnotes", "footnotes.xml", "footnotes", "footnotes");
    if (layout.HasSettings)
        story(layout.Settings, "settings", "settings.xml", "settings", "settings");
    // The macro parts come after the stories. Their relationship has the fixed id rIdVba, which
    // cannot clash with the numbered ones.
    if (layout.Macros) {
        types += "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
                 "<Override PartName=\"/word/vbaData.xml\" ContentType=\"application/vnd.ms-word.vbaData+xml\"/>";
        rels += "<Relationship Id=\"rIdVba\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\""
                " Target=\"vbaProject.bin\"/>";
        // The length argument keeps the embedded NUL byte and the bytes after it, where the
        // C-string constructor would stop. The 18 bytes are placeholder content.
        parts.push_back({"word/vbaProject.bin", std::string("VBA\0\1\2 macro bytes", 18)});
        parts.push_back({"word/_rels/vbaProject.bin.rels",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/office/2006/relationships/"
                         "wordVbaData\" Target=\"vbaData.xml\"/></Relationships>"});
        parts.push_back({"word/vbaData.xml",
                         "<?xml version=\"1.0\"?><wne:vbaSuppData "
                         "xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\"/>"});
    }
    // Both lists are closed only now, after every story and the macro parts have added their
    // entries.
    types += "</Types>";
    rels += "</Relationships>";
    // The fixed parts come first, led by [Content_Types].xml. document.xml also declares the mc,
    // wps and v prefixes, so a Body may use markup in those namespaces.
    std::vector<TTestEntry> entries = {
        {"[Content_Types].xml", types},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rel +
             "officeDocument\" Target=\"word/document.xml\"/>"
             "</Relationships>"},
        {"word/document.xml",
         StoryXml("document", "<w:body>" + layout.Body + "</w:body>",
                  " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
                  " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
                  " xmlns:v=\"urn:schemas-microsoft-com:vml\"")},
        {"word/_rels/document.xml.rels", rels},
        {"docProps/app.xml", "<?xml version=\"1.0\"?><Properties><Template>Test.dotx</Template></Properties>"},
    };
    // The optional story and macro parts follow, in the order they were added.
    entries.insert(entries.end(), parts.begin(), parts.end());
    return entries;
}

inline std::string MakeDocx(const TDocxLayout& layout)
{
    return MakeZip(DocxEntries(layout));
}

// Namespace declarations and the office:version attribute shared by the content and styles roots.
// They are pasted into each start tag, so the text begins with a blank.
inline const char* const kOdfNamespaces = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                                          " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                                          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                                          " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                                          " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
                                          " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                                          " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
                                          " office:version=\"1.3\"";

// An OpenDocument text template: Body is the inner XML of office:text, MasterPage the
// inner XML of the standard master page (headers, footers).
struct TOttLayout {
    std::string Body;
    std::string MasterPage;
    // Written both as the mimetype entry, which is listed first, and as the media type of the
    // manifest's root entry, so a test changes both at once.
    std::string MimeType = "application/vnd.oasis.opendocument.text-template";
};

inline std::vector<TTestEntry> OttEntries(const TOttLayout& layout)
{
    // content.xml defines an automatic text style named T1 with bold weight, which a Body can
    // refer to. styles.xml holds only the master page named Standard.
    return {
        {"mimetype", layout.MimeType},
        {"content.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") + kOdfNamespaces +
             "><office:automatic-styles><style:style style:name=\"T1\" "
             "style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
             "</office:automatic-styles><office:body><office:text>" +
             layout.Body + "</office:text></office:body></office:document-content>"},
        {"styles.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles") + kOdfNamespaces +
             "><office:master-styles><style:master-page style:name=\"Standard\">" + layout.MasterPage +
             "</style:master-page></office:master-styles></office:document-styles>"},
        {"META-INF/manifest.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
         "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" manifest:media-type=\"" +
             layout.MimeType +
             "\"/>"
             "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
             "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
             "</manifest:manifest>"},
    };
}

inline std::string MakeOtt(const TOttLayout& layout)
{
    return MakeZip(OttEntries(layout));
}

// One part of a written document.
inline std::string PartOf(const std::string& zipBytes, const std::string& name)
{
    // Opens the zip with the program's own package reader, so a test reads a result the way the
    // program does. A zip that cannot be opened, or a part that cannot be read, throws instead of
    // giving empty text.
    std::string error;
    auto package = TWordPackage::Open(zipBytes, error);
    if (!package)
        throw std::runtime_error("result is no zip: " + error);
    TPackageBytes part = package->Read(name);
    if (!part)
        throw std::runtime_error(part.Error);
    return std::move(part.Bytes);
}

inline std::unique_ptr<pugi::xml_document> ParseXml(const std::string& xml)
{
    // parse_ws_pcdata keeps text nodes made only of whitespace, which pugixml drops by default.
    // Without it, a w:t holding just a blank would read as empty.
    auto doc = std::make_unique<pugi::xml_document>();
    if (!doc->load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
        throw std::runtime_error("result is not XML");
    return doc;
}

// The node after n in document order inside root, not descending into n unless asked;
// null after the last.
inline pugi::xml_node NextBelow(pugi::xml_node n, pugi::xml_node root, bool descend = true)
{
    // With descend, the first child comes next. Otherwise it climbs until an ancestor below root
    // has a following sibling, and reaching root means n was the last node. n must be root or lie
    // inside it. In <p><r><t/></r><r/></p> with root p, the node after t is the second r.
    if (descend && n.first_child())
        return n.first_child();
    while (n != root && !n.next_sibling())
        n = n.parent();
    return n == root ? pugi::xml_node() : n.next_sibling();
}

// The text of each paragraph of an Office Open XML story: breaks as "\n", tabs as "\t".
// Nested paragraphs (text boxes) are listed after the paragraph that holds them.
inline std::vector<std::string> DocxParagraphs(const std::string& xml)
{
    auto doc = ParseXml(xml);
    std::vector<std::string> texts;
    // pugixml's XPath matches qualified names literally, so only elements written with the prefix
    // w are found. Results come in document order, so an outer paragraph is listed before the
    // paragraphs nested in it.
    for (const pugi::xpath_node& p : doc->select_nodes("//w:p")) {
        std::string text;
        for (pugi::xml_node n = p.node().first_child(); n;) {
            const std::string tag = n.name();
            text += tag == "w:t" ? n.text().get() : tag == "w:br" ? "\n" : tag == "w:tab" ? "\t" : "";
            // Stepping over a nested w:p keeps its text out of this paragraph, since the outer
            // loop lists it separately. Stepping over w:t skips its text node, whose text was
            // already taken whole.
            n = NextBelow(n, p.node(), tag != "w:p" && tag != "w:t");
        }
        texts.push_back(text);
    }
    return texts;
}

// The text inside the first occurrence of a bookmark (Office Open XML).
inline std::string DocxBookmarkText(const std::string& xml, const std::string& name)
{
    auto doc = ParseXml(xml);
    // The name is placed inside single quotes in the XPath expression, and only the first match is
    // used.
    const pugi::xml_node start = doc->select_node(("//w:bookmarkStart[@w:name='" + name + "']").c_str()).node();
    if (!start)
        return "<no bookmark>";
    const std::string id = start.attribute("w:id").value();
    std::string text;
    // Walks the whole document from the start up to the bookmarkEnd with the same w:id, not just
    // the start's paragraph. A paragraph start adds "|" only once text has been collected. So in
    // TableBodyDocx the bookmark Zeilen reads "1|2|3|4" and Ganz reads "5|6": its first cell
    // paragraph comes before any text and adds nothing.
    for (pugi::xml_node n = start; n;) {
        if (n != start && std::string(n.name()) == "w:bookmarkEnd" && id == n.attribute("w:id").value())
            return text;
        const std::string tag = n.name();
        if (tag == "w:t")
            text += n.text().get();
        else if (tag == "w:br")
            text += "\n";
        else if (tag == "w:tab")
            text += "\t";
        else if (tag == "w:p" && n != start && !text.empty())
            text += "|";  // paragraph border inside the bookmark
        n = NextBelow(n, *doc);
    }
    // Returned when no matching end follows the start. Like "<no bookmark>", it is a marker that a
    // test's expected text will not equal.
    return "<no end>";
}

// The text of each paragraph of an OpenDocument story: line breaks "\n", tabs "\t",
// text:s as blanks.
inline std::vector<std::string> OdfParagraphs(const std::string& xml)
{
    auto doc = ParseXml(xml);
    std::vector<std::string> texts;
    // The union gives paragraphs and headings in document order. Nested ones are listed separately
    // and skipped below, as in DocxParagraphs.
    for (const pugi::xpath_node& p : doc->select_nodes("//text:p | //text:h")) {
        std::string text;
        for (pugi::xml_node n = p.node().first_child(); n;) {
            const std::string tag = n.name();
            // Unlike DocxParagraphs, text comes from every text node reached, so spans and other
            // inline elements count too. For text:s, text:c gives the number of blanks; when it is
            // missing, as_uint's default of 1 applies.
            if (n.type() == pugi::node_pcdata)
                text += n.value();
            else if (tag == "text:line-break")
                text += "\n";
            else if (tag == "text:tab")
                text += "\t";
            else if (tag == "text:s")
                text += std::string(n.attribute("text:c").as_uint(1), ' ');
            n = NextBelow(n, p.node(), tag != "text:p" && tag != "text:h");
        }
        texts.push_back(text);
    }
    return texts;
}

// Empty when every complex field of an Office Open XML story is whole: begin, at most one
// separate and end, in this order and properly nested; else what is wrong.
inline std::string FieldProblems(const std::string& xml)
{
    auto doc = ParseXml(xml);
    // One flag per field begun and not yet ended, innermost last, telling whether that field has
    // had its separate character. For example, begin, begin, separate, end, separate, end passes,
    // while begin, separate, separate fails at the second separate.
    std::vector<bool> separated;  // per open field
    for (const pugi::xpath_node& found : doc->select_nodes("//w:fldChar")) {
        const std::string type = found.node().attribute("w:fldCharType").value();
        if (type == "begin") {
            separated.push_back(false);
        } else if (type == "separate") {
            if (separated.empty() || separated.back())
                return "a separate character outside a field or twice in one";
            separated.back() = true;
        } else if (type == "end") {
            if (separated.empty())
                return "an end character without a begin";
            separated.pop_back();
        }
    }
    // Fields still open at the end are counted: begin, begin, end gives "1 fields without an end".
    return separated.empty() ? std::string() : std::to_string(separated.size()) + " fields without an end";
}

// Runs of a legacy form field as Word writes them. The form data goes into the begin
// character; the bookmark of a form field starts just after it.
inline std::string FormFieldRuns(const std::string& formData, const std::string& instruction, const std::string& result,
                                 const std::string& bookmarkAfterBegin = {})
{
    // bookmarkAfterBegin goes between the begin run and the instruction run. The instruction gets
    // a blank on each side.
    std::string runs = "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData>" + formData +
        "</w:ffData></w:fldChar></w:r>" + bookmarkAfterBegin + "<w:r><w:instrText xml:space=\"preserve\"> " +
        instruction + " </w:instrText></w:r>";
    // An empty result writes neither a separate character nor a result run, as FormBody's check
    // box uses it. A result is written in bold.
    if (!result.empty())
        runs +=
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" +
            result + "</w:t></w:r>";
    return runs + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// A form as Word users build it: labels with a text form field, a check box and a
// drop-down, each with its bookmark from just after the field's begin to after its end,
// and a bookmark that starts before a date field and ends inside its result.
inline std::string FormBody()
{
    const auto label = [](const std::string& text) {
        return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    };
    const auto start = [](int id, const std::string& name) {
        return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
    };
    const auto end = [](int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; };
    // The check box's bookmark Zustimmung starts before the field's begin run, unlike Name and
    // Farbe. The date field's bookmark Stand ends between the two result runs, so DocxBookmarkText
    // gives "vom 01.", because the instruction is not w:t and is skipped.
    return "<w:p>" + label("Name: ") +
        FormFieldRuns("<w:name w:val=\"Name\"/><w:enabled/><w:textInput><w:maxLength w:val=\"40\"/></w:textInput>",
                      "FORMTEXT", "\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82", start(1, "Name")) +
        end(1) + label(" (bitte vollst\xC3\xA4ndig)") + "</w:p>" + "<w:p>" + label("Einverstanden: ") +
        start(2, "Zustimmung") +
        FormFieldRuns("<w:name w:val=\"Check1\"/><w:enabled/><w:checkBox><w:sizeAuto/><w:default w:val=\"0\"/>"
                      "</w:checkBox>",
                      "FORMCHECKBOX", "") +
        end(2) + "</w:p>" + "<w:p>" + label("Farbe: ") +
        FormFieldRuns("<w:name w:val=\"Farbe\"/><w:enabled/><w:ddList><w:listEntry w:val=\"Rot\"/>"
                      "<w:listEntry w:val=\"Blau\"/></w:ddList>",
                      "FORMDROPDOWN", "Rot", start(3, "Farbe")) +
        end(3) + "</w:p>" + "<w:p>" + label("Stand: ") + start(4, "Stand") + label("vom ") +
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DATE \\@ \"dd.MM.yyyy\" </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>01.</w:t></w:r>" +
        end(4) + "<w:r><w:t>01.2026</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + label(" Ende") +
        "</w:p>";
}

// A compound file (the container of binary Office files, version 3, 512-byte sectors)
// with the streams, each stored in whole sectors. Enough for readers of its directory.
inline std::string MakeCompoundFile(const std::vector<TTestEntry>& streams)
{
    // Write little-endian values at a byte offset into buffers that are already sized; they never
    // grow the string.
    const auto put32 = [](std::string& out, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    const auto put16 = [](std::string& out, std::size_t at, std::uint16_t value) {
        out[at] = static_cast<char>(value & 0xFF);
        out[at + 1] = static_cast<char>(value >> 8);
    };
    // Special values in the allocation table: the end of a chain, an unused sector, and a sector
    // that holds the table itself.
    constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    // One directory entry per stream plus the root. Four 128-byte entries fill a 512-byte sector,
    // so two streams need one directory sector and four streams need two.
    const std::size_t entries = streams.size() + 1;
    const std::uint32_t dirSectors = static_cast<std::uint32_t>((entries + 3) / 4);
    // Table entry i describes sector i after the header. Sector 0 holds the table itself, the
    // directory fills sectors 1 to dirSectors chained in order, and stream data follows.
    std::vector<std::uint32_t> fat = {kFatSector};
    for (std::uint32_t i = 0; i < dirSectors; ++i)
        fat.push_back(i + 1 < dirSectors ? i + 2 : kEnd);
    std::string data, directory(dirSectors * 512, '\0');
    std::vector<std::uint32_t> starts;
    for (const TTestEntry& stream : streams) {
        std::string bytes = stream.Data;
        // Each stream is padded to whole 512-byte sectors and to at least 4096 bytes, so a
        // 100-byte stream takes eight sectors and a 5000-byte one takes ten. The directory still
        // records the unpadded size.
        bytes.resize(std::max<std::size_t>((bytes.size() + 511) / 512 * 512, 4096), '\0');
        // The stream's first sector is the current table size. That equals its sector number
        // because data is appended in the same order the table grows.
        const std::uint32_t first = static_cast<std::uint32_t>(fat.size());
        starts.push_back(first);
        const std::uint32_t count = static_cast<std::uint32_t>(bytes.size() / 512);
        for (std::uint32_t i = 0; i < count; ++i)
            fat.push_back(i + 1 < count ? first + i + 1 : kEnd);
        data += bytes;
    }
    // Every entry must fit the single table sector, which holds 128 four-byte entries.
    if (fat.size() > 128)
        throw std::runtime_error("MakeCompoundFile: one allocation sector only");
    // Fills one 128-byte directory entry. Each name byte goes to an even offset as UTF-16LE, so
    // only ASCII names come out right. The length field counts the terminating zero, so "Root
    // Entry" gives 22. Left sibling is always none and every entry is marked black.
    const auto entry = [&](std::size_t index, const std::string& name, std::uint8_t type, std::uint32_t start,
                           std::uint32_t size, std::uint32_t child, std::uint32_t right) {
        const std::size_t at = index * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            directory[at + 2 * i] = name[i];
        put16(directory, at + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
        directory[at + 0x42] = static_cast<char>(type);
        directory[at + 0x43] = 1;  // black
        put32(directory, at + 0x44, kFree);
        put32(directory, at + 0x48, right);
        put32(directory, at + 0x4C, child);
        put32(directory, at + 0x74, start);
        put32(directory, at + 0x78, size);
    };
    // The root's child is the first stream, and each stream names the next as its right sibling.
    // So every stream hangs directly under the root, in the given order.
    entry(0, "Root Entry", 5, kEnd, 0, streams.empty() ? kFree : 1, kFree);
    for (std::size_t i = 0; i < streams.size(); ++i)
        entry(i + 1, streams[i].Name, 2, starts[i], static_cast<std::uint32_t>(streams[i].Data.size()), kFree,
              i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree);
    std::string header(512, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(header, 0x18, 0x3E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, 1);
    put32(header, 0x30, 1);
    put32(header, 0x38, 4096);
    put32(header, 0x3C, kEnd);
    put32(header, 0x44, kEnd);
    put32(header, 0x4C, 0);
    // The 109 four-byte slots from offset 0x4C list table sectors. The first names sector 0, where
    // the table was placed, and the rest are marked free.
    for (std::size_t i = 1; i < 109; ++i)
        put32(header, 0x4C + 4 * i, kFree);
    // The single table sector; slots past the used entries are marked free.
    std::string fatSector(512, '\0');
    for (std::size_t i = 0; i < 128; ++i)
        put32(fatSector, 4 * i, i < fat.size() ? fat[i] : kFree);
    // The layout is header, table in sector 0, directory sectors, then stream data, matching the
    // sector numbers chained above.
    return header + fatSector + directory + data;
}

// The start of a Word 97 "WordDocument" stream: its identification and, when asked, the
// flag of a document encrypted with a password.
inline std::string WordDocumentStream(bool encrypted)
{
    // 4096 bytes long, so MakeCompoundFile pads it no further; all other bytes stay zero.
    std::string fib(4096, '\0');
    fib[0] = '\xEC';
    fib[1] = '\xA5';
    fib[0x0B] = encrypted ? '\x01' : '\0';
    return fib;
}

// Tables with bookmarks across the cells of a row, across rows and around a whole table,
// as Office Open XML body and as OpenDocument body.
inline std::string TableBodyDocx()
{
    const auto run = [](const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; };
    const auto cell = [&](const std::string& inner) { return "<w:tc><w:tcPr/><w:p>" + inner + "</w:p></w:tc>"; };
    const auto table = [](const std::string& rows) {
        return "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>" + rows + "</w:tbl>";
    };
    const auto start = [](int id, const char* name) {
        return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
    };
    const auto end = [](int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; };
    // DocxBookmarkText gives "x|y" for Zeile, which spans two cells of one row. Zeilen spans two
    // rows and leaves out the trailing "!". Ganz has its start and end at body level around the
    // second table.
    return "<w:p>" + run("Tabellen") + "</w:p>" +
        table("<w:tr>" + cell(run("a") + start(1, "Zeile") + run("x")) + cell(run("y") + end(1)) + "</w:tr>" +
              "<w:tr>" + cell(start(2, "Zeilen") + run("1")) + cell(run("2")) + "</w:tr><w:tr>" + cell(run("3")) +
              cell(run("4") + end(2) + run("!")) + "</w:tr>") +
        "<w:p>" + run("zwischen") + "</w:p>" + start(3, "Ganz") +
        table("<w:tr>" + cell(run("5")) + cell(run("6")) + "</w:tr>") + end(3) + "<w:p>" + run("Ende") + "</w:p>";
}

// The same tables as TableBodyDocx but with no bookmark around a whole table. Bookmarks pair by
// name instead of by id, and text sits directly in text:p.
inline std::string TableBodyOdf()
{
    const auto cell = [](const std::string& inner) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + inner + "</text:p></table:table-cell>";
    };
    const auto table = [](const std::string& rows) {
        return "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>" + rows +
            "</table:table>";
    };
    const auto start = [](const char* name) {
        return std::string("<text:bookmark-start text:name=\"") + name + "\"/>";
    };
    const auto end = [](const char* name) { return std::string("<text:bookmark-end text:name=\"") + name + "\"/>"; };
    return "<text:p>Tabellen</text:p>" +
        table("<table:table-row>" + cell("a" + start("Zeile") + "x") + cell("y" + end("Zeile")) + "</table:table-row>" +
              "<table:table-row>" + cell(start("Zeilen") + "1") + cell("2") + "</table:table-row><table:table-row>" +
              cell("3") + cell("4" + end("Zeilen") + "!") + "</table:table-row>") +
        "<text:p>Ende</text:p>";
}
