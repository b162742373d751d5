/*
 * Tests for TXParser. Parse turns a text into a TXBaum or returns nullptr and fills an error text
 * and position, while Read returns the same outcome as a result object that carries the message as
 * its own value. The tests cover elements, attributes, text normalization under xml:space,
 * reference decoding, and nodes before and after the document element. They also cover reading
 * back what TXBaum::Serialize writes, each error message with its position, inputs cut short, the
 * excerpt in the error text and the nesting limit.
 */
#include "xml/UXParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Outcome of one Parse call: the tree on success, otherwise the error text and position.
struct Parsed {
    std::unique_ptr<TXBaum> tree;
    std::string errorText;
    int errorPos = 0;
};

Parsed ParseText(const std::string& text)
{
    Parsed result;
    // Sentinels that show whether Parse writes the out values; on success they must stay as set
    // here.
    result.errorText = "untouched";
    result.errorPos = 12345;
    result.tree = TXParser::Parse(text, result.errorText, result.errorPos);
    return result;
}

// The message part of an error text.
std::string MessageOf(const Parsed& parsed)
{
    // Error texts read "<message> Pos : <n>\r\n<excerpt>"; without the separator, find yields npos
    // and the whole text is returned.
    return parsed.errorText.substr(0, parsed.errorText.find(" Pos : "));
}

TEST(TXParser, SuccessLeavesTheOutValuesUntouched)
{
    const Parsed parsed = ParseText("<a/>");
    ASSERT_TRUE(parsed.tree);
    EXPECT_EQ(parsed.errorText, "untouched");
    EXPECT_EQ(parsed.errorPos, 12345);
    EXPECT_EQ(parsed.tree->DocEl()->Name, "a");
}

TEST(TXParser, ReadsElementsAttributesAndText)
{
    // Attributes may use either quote and spaces around '='; a duplicate name is kept as its own
    // entry, and GetValue returns the first. References are decoded in attribute values and in the
    // comment.
    const Parsed parsed = ParseText("<a b='1' c=\"2\" b = \"x&lt;'y\"><b/>xy<!-- &amp; --><c>z</c></a>");
    ASSERT_TRUE(parsed.tree) << parsed.errorText;
    const TXElement* a = parsed.tree->DocEl();
    EXPECT_EQ(a->Text, "xy");
    ASSERT_EQ(a->Attributes.Count(), 3);
    EXPECT_EQ(a->Attributes.GetValue("b"), "1");
    EXPECT_EQ(a->Attributes.Item(2)->Value, "x<'y");
    ASSERT_EQ(a->Children.Count(), 3);
    EXPECT_EQ(a->Children.Item(0)->AsElement()->Name, "b");
    const auto* comment = dynamic_cast<const TXKommentar*>(a->Children.Item(1));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Text, " & ");
    EXPECT_EQ(a->Children.Item(2)->Parent, a);
}

TEST(TXParser, NormalizesTextUnlessSpaceIsPreserved)
{
    // Whitespace runs, including CR, LF and tab, collapse to one space, and both ends are trimmed.
    EXPECT_EQ(ParseText("<a> x  y </a>").tree->DocEl()->Text, "x y");
    EXPECT_EQ(ParseText("<a>\r\n\t x\r\n\r\ny\t</a>").tree->DocEl()->Text, "x y");
    // Pieces of text before and after a child are joined with a single space.
    EXPECT_EQ(ParseText("<a> x <b/> y </a>").tree->DocEl()->Text, "x y") << "pieces around children join";
    // Line ends written as character references are decoded before normalizing, so they collapse
    // as well.
    EXPECT_EQ(ParseText("<a>x&#10;&#13;y</a>").tree->DocEl()->Text, "x y") << "decoded line ends count too";
    EXPECT_EQ(ParseText("<a xml:space='preserve'> x  y </a>").tree->DocEl()->Text, " x  y ");

    // a inherits preserve without having the attribute; b's xml:space='default' turns normalizing
    // back on.
    const Parsed nested = ParseText("<r xml:space=\"preserve\"><a> x  y </a><b xml:space='default'> p  q </b></r>");
    ASSERT_TRUE(nested.tree);
    EXPECT_EQ(nested.tree->DocEl()->Children.Item(0)->AsElement()->Text, " x  y ");
    EXPECT_EQ(nested.tree->DocEl()->Children.Item(1)->AsElement()->Text, "p q");
    EXPECT_EQ(ParseText("<a v='\t1\r\n'/>").tree->DocEl()->Attributes.GetValue("v"), "\t1\r\n")
        << "attribute values are not normalized";
}

// The check that allocates nothing agrees with normalizing and comparing.
TEST(TXParser, IsNormalizedAgreesWithNormalize)
{
    // Covers empty input, lone and doubled spaces, leading and trailing space, tab, CRLF and
    // non-ASCII text.
    for (const char* text : {"", "x", "x y", "x  y", " x", "x ", "x\ty", "x\r\ny", " ", "a b c", "a b  c", "\n", "ü ö"})
        EXPECT_EQ(TXParser::IsNormalized(text), TXParser::Normalize(text) == text) << '"' << text << '"';
}

TEST(TXParser, DecodesReferences)
{
    struct Case {
        const char* input;
        const char* decoded;
    };
    // Known names decode even with extra letters before ';' ("&ltx;" gives "<", and "&lt &gt;"
    // gives one "<"); unknown names, empty, non-numeric or too large numbers and a lone '&' stay
    // as written. Hex is marked by '$', 'x', 'X' or "0x"; a space or sign is accepted, and the
    // value keeps its low byte: 321 - 256 = 65 gives 'A', as does -191 + 256.
    const Case cases[] = {
        {"1 &lt; 2 &amp;&amp; &#65;&#x42; &foo;", "1 < 2 && AB &foo;"},
        {"&amp;lt;", "&lt;"},
        {"&ltx;&gtz;&ampere;&quot;&apos;", "<>&\"'"},
        {"&#$43;&#X44;&#0x45;&# 70;&#-191;", "CDEFA"},
        {"&#;&#zz;&#99999999999;&nbsp;", "&#;&#zz;&#99999999999;&nbsp;"},
        {"&#321;", "A"},
        {"&#252;&#128;&#x9F;", "ü€Ÿ"},  // the characters of those Windows-1252 bytes
        {"a & b", "a & b"},
        {"&lt &gt;", "<"},
        {"x;&", "x;&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXParser::Decode(c.input), c.decoded) << c.input;
}

TEST(TXParser, ReadsPrologAndEpilogNodes)
{
    // The tree's declaration reports version 1.0 and ISO-8859-1 whatever the text says; the eight
    // entries are declaration, comment, DOCTYPE, two processing instructions, r, comment and the
    // stylesheet instruction, in text order.
    const Parsed parsed =
        ParseText("<?xml version=\"1.1\" encoding=\"UTF-8\"?>\r\n<!-- c1 -->\r\n<!DOCTYPE r [ <!ELEMENT r ANY> ]>"
                  "<?pi some data?><?t?><r/>\r\n<!-- c2 --><?xml-stylesheet href='x'?>");
    ASSERT_TRUE(parsed.tree) << parsed.errorText;
    const TXBaum& tree = *parsed.tree;
    ASSERT_TRUE(tree.Deklaration());
    EXPECT_EQ(tree.Deklaration()->Version, "1.0");
    EXPECT_EQ(tree.Deklaration()->Encoding, "ISO-8859-1");
    ASSERT_EQ(tree.Count(), 8);
    // The DOCTYPE text runs from after the keyword up to, but not including, the closing "]>".
    EXPECT_EQ(dynamic_cast<const TXDocType*>(tree.Item(2))->Text, " r [ <!ELEMENT r ANY> ");
    const auto* pi = dynamic_cast<const TXProcInst*>(tree.Item(3));
    // The target ends at whitespace, and the data starts after it.
    EXPECT_EQ(pi->Target, "pi");
    EXPECT_EQ(pi->Data, "some data");
    EXPECT_EQ(dynamic_cast<const TXProcInst*>(tree.Item(4))->Data, "");
    EXPECT_EQ(tree.Item(5), tree.DocEl());
    EXPECT_EQ(dynamic_cast<const TXKommentar*>(tree.Item(6))->Text, " c2 ");
    EXPECT_EQ(dynamic_cast<const TXProcInst*>(tree.Item(7))->Target, "xml-stylesheet");
}

TEST(TXParser, AProcessingInstructionReadsBackAsItWasWritten)
{
    // Empty data, trailing space and leading space must each survive a write and a read, and the
    // second write must equal the first.
    for (const char* data : {"", "d", "d ", " a=\"1\" "}) {
        SCOPED_TRACE(data);
        TXBaum tree;
        tree.SetDocEl(std::make_unique<TXElement>("r", ""));
        tree.Add(std::make_unique<TXProcInst>("t", data));
        const std::string written = tree.Serialize("\t", true);
        const Parsed parsed = ParseText(written);
        ASSERT_TRUE(parsed.tree) << parsed.errorText;
        EXPECT_EQ(dynamic_cast<const TXProcInst*>(parsed.tree->Item(1))->Data, data);
        EXPECT_EQ(parsed.tree->Serialize("\t", true), written);
    }
}

TEST(TXParser, ADocumentTypeReadsBackAsItWasWritten)
{
    // Includes "]]" inside the internal subset; both the text read back and the written text must
    // stay the same over a second round.
    for (const char* source : {"<!DOCTYPE r>", "<!DOCTYPE r [ <!ELEMENT r ANY> ]>", "<!DOCTYPE r [ a]] ]>"}) {
        SCOPED_TRACE(source);
        const Parsed first = ParseText(std::string(source) + "<r/>");
        ASSERT_TRUE(first.tree) << first.errorText;
        const std::string written = first.tree->Serialize("\t", true);
        const Parsed again = ParseText(written);
        ASSERT_TRUE(again.tree) << again.errorText;
        EXPECT_EQ(dynamic_cast<const TXDocType*>(again.tree->Item(0))->Text,
                  dynamic_cast<const TXDocType*>(first.tree->Item(0))->Text);
        EXPECT_EQ(again.tree->Serialize("\t", true), written);
    }
}

TEST(TXParser, ALaterDeclarationReplacesTheFirstInPlace)
{
    // "<?XML?>" counts as a second declaration and replaces the first at index 0, so the entries
    // are declaration, comment and r.
    const Parsed parsed = ParseText("<?xml version='1.0'?><!--c--><?XML?><r/>");
    ASSERT_TRUE(parsed.tree) << parsed.errorText;
    EXPECT_EQ(parsed.tree->Count(), 3);
    EXPECT_EQ(parsed.tree->Item(0), parsed.tree->Deklaration());
}

TEST(TXParser, CDataInsideAnElementIsANodeOfItsOwn)
{
    // The CDATA section becomes a child node; the text pieces on either side join without a space
    // because neither holds whitespace.
    const Parsed parsed = ParseText("<r>a<![CDATA[<x> &amp;]]>b</r>");
    ASSERT_TRUE(parsed.tree) << parsed.errorText;
    EXPECT_EQ(parsed.tree->DocEl()->Text, "ab");
    EXPECT_EQ(dynamic_cast<const TXCData*>(parsed.tree->DocEl()->Children.Item(0))->Text, "<x> &");
}

// A nullptr message marks input that must parse; otherwise position is the 1-based character of
// the error, or -1 when the text ended first.
struct ErrorCase {
    const char* input;
    const char* message;
    int position;
};

// A std::string copy, so MessageOf's result can be compared with ==.
const std::string kUnvollstaendig = TXParser::kMsgUnvollstaendig;

TEST(TXParser, ReportsEachErrorWithItsPosition)
{
    // For example, in "<a b="1"c="2"/>" position 9 is the 'c' that follows the closing quote
    // without whitespace. Whitespace is accepted before the '>' of an end tag but not after "</",
    // and a byte order mark is reported like other content before the first element.
    const ErrorCase cases[] = {
        {"", TXParser::kMsgUnvollstaendig, -1},
        {" \r\n\t ", TXParser::kMsgUnvollstaendig, -1},
        {"\xEF\xBB\xBF<r/>", TXParser::kMsgReihenfolge, 1},
        {"x<r/>", TXParser::kMsgReihenfolge, 1},
        {"<a></b>", TXParser::kMsgAbschluss, 7},
        {"<a></a >", nullptr, 0},
        {"<a></ a>", TXParser::kMsgLeerraumVerboten, 7},
        {"<a></", TXParser::kMsgLeerraumVerboten, -1},
        {"<a></a x>", TXParser::kMsgGroesserErwartet, 8},
        {"< a/>", TXParser::kMsgLeerraumVerboten, 3},
        {"<a", TXParser::kMsgUnvollstaendig, -1},
        {"<a b", TXParser::kMsgUnvollstaendig, -1},
        {"<a b='1", TXParser::kMsgUnvollstaendig, -1},
        {"<a b='1'", TXParser::kMsgUnvollstaendig, -1},
        {"<a>text", TXParser::kMsgUnvollstaendig, -1},
        {"<a></a", TXParser::kMsgUnvollstaendig, -1},
        {"<a b=\"1\"c=\"2\"/>", TXParser::kMsgLeerraumFehlt, 9},
        {"<a b 1/>", TXParser::kMsgGleichheitszeichen, 6},
        {"<a b=1/>", TXParser::kMsgAnfuehrungszeichen, 6},
        {"<a =\"1\"/>", TXParser::kMsgNameUngueltig, 4},
        {"<a/ >", TXParser::kMsgGroesserErwartet, 4},
        {"<>", TXParser::kMsgNameUngueltig, 2},
        {"<a></>", TXParser::kMsgNameUngueltig, 6},
        {"<?"
         "?><r/>",
         TXParser::kMsgNameUngueltig, 3},
        {"<r/><?xml version=\"1.0\"?>", TXParser::kMsgDeklaration, 10},
        {"<r><?xml?></r>", TXParser::kMsgDeklaration, 9},
        {"<r/><s/>", TXParser::kMsgSyntaxfehler, 6},
        {"<r/>x", TXParser::kMsgSyntaxfehler, 5},
        {"<r/><!-- c -->", nullptr, 0},
        {"<!x><r/>", TXParser::kMsgSyntaxfehler, 3},
        {"<!-x--><r/>", TXParser::kMsgSyntaxfehler, 4},
        {"<!-- c -- d --><r/>", nullptr, 0},
        {"<!-- c <r/>", TXParser::kMsgUnvollstaendig, -1},
        {"<!DOCTYP r><r/>", TXParser::kMsgSyntaxfehler, 3},
        {"<r><!DOCTYPE r></r>", TXParser::kMsgDoctype, 6},
        {"<![CDATA[x]]><r/>", TXParser::kMsgCData, 3},
        {"<r/><![CDATA[x]]>", TXParser::kMsgCData, 7},
        {"<r><![CDAT[x]]></r>", TXParser::kMsgSyntaxfehler, 6},
        {"<r><![CDATA[x</r>", TXParser::kMsgUnvollstaendig, -1},
        {"<?pi data<r/>", TXParser::kMsgUnvollstaendig, -1},
        {"<!DOCTYPE r [ <!ELEMENT r ANY> <r/>", TXParser::kMsgUnvollstaendig, -1},
    };
    for (const ErrorCase& c : cases) {
        const Parsed parsed = ParseText(c.input);
        const TXParseResult read = TXParser::Read(c.input);
        if (!c.message) {
            EXPECT_TRUE(parsed.tree) << c.input << ": " << parsed.errorText;
            // Read's result converts to true on success and then carries an empty message.
            EXPECT_TRUE(read && *read.Message == '\0') << c.input;
            continue;
        }
        EXPECT_FALSE(parsed.tree) << c.input;
        EXPECT_EQ(MessageOf(parsed), c.message) << c.input;
        EXPECT_EQ(parsed.errorPos, c.position) << c.input;
        // The result carries the same, with the kind of error as its own value.
        EXPECT_FALSE(read) << c.input;
        EXPECT_STREQ(read.Message, c.message) << c.input;
        EXPECT_EQ(read.Position, c.position) << c.input;
        // Read builds the same error text as Parse.
        EXPECT_EQ(read.ErrorText, parsed.errorText) << c.input;
    }
}

TEST(TXParser, TextsEndingTooEarlyFailCleanly)
{
    // Each of these stops right where a character after the last one is needed.
    const char* cases[] = {
        "<",         "<r/><",       "<r><",   "<!", "<r><!", "<!-",     "<r><!-", "<a/",   "<a b='1'/",
        "<!DOCTYPE", "<!DOCTYPE r", "<r/><!", "<?", "<?xml", "<r><?pi", "<a></a", "<a b=", "<a b= ",
    };
    for (const char* input : cases) {
        const Parsed parsed = ParseText(input);
        EXPECT_FALSE(parsed.tree) << input;
        // Each of them reports the incomplete-input message at position -1.
        EXPECT_EQ(MessageOf(parsed), kUnvollstaendig) << input;
        EXPECT_EQ(parsed.errorPos, -1) << input;
    }
}

TEST(TXParser, EveryPrefixOfADocumentFailsWithoutReadingPastTheEnd)
{
    // Run under the sanitizers, this catches any read beyond the text.
    const std::string document = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ELEMENT d ANY>]><!--c--><d a='1' b=\"&amp;\">"
                                 "t<e xml:space='preserve'> x </e><![CDATA[z]]><?p q?><f/></d><!--e-->";
    ASSERT_TRUE(ParseText(document).tree);
    // Prefixes go only up to the end of "</d>", because anything longer already holds a complete
    // document and what follows is optional.
    const size_t complete = document.find("</d>") + 4;
    for (size_t length = 0; length < complete; ++length) {
        const std::string prefix(document.data(), length);
        const Parsed parsed = ParseText(prefix);
        EXPECT_FALSE(parsed.tree) << prefix;
        // Each failure must come with an error text.
        EXPECT_FALSE(parsed.errorText.empty()) << prefix;
    }
}

TEST(TXParser, ErrorTextHasMessagePositionAndExcerpt)
{
    // Even empty input gets the position line, followed by an empty excerpt.
    EXPECT_EQ(ParseText("").errorText, kUnvollstaendig + " Pos : -1\r\n");

    std::string text(120, 'a');
    // A 120-character text counts as short. At position 57 the excerpt is the text up to that
    // character, with dots because more follows; at -1 it is the whole text without dots.
    EXPECT_EQ(TXParser::ErrorText("M", 57, text), "M Pos : 57\r\n" + text.substr(0, 57) + "...");
    EXPECT_EQ(TXParser::ErrorText("M", -1, text), "M Pos : -1\r\n" + text);

    std::string longText;
    for (int i = 0; i < 500; ++i)
        longText += static_cast<char>('a' + i % 26);
    // Characters 200 to 400 (1-based) with dots on both sides.
    EXPECT_EQ(TXParser::ErrorText("M", 400, longText), "M Pos : 400\r\n..." + longText.substr(199, 201) + "...");
    // At 100 the excerpt starts at the text's start, so it has only trailing dots.
    EXPECT_EQ(TXParser::ErrorText("M", 100, longText), "M Pos : 100\r\n" + longText.substr(0, 100) + "...");
    // -1 stands for the end of the text: the last 201 characters, with leading dots only.
    EXPECT_EQ(TXParser::ErrorText("M", -1, longText), "M Pos : -1\r\n..." + longText.substr(299));
    EXPECT_EQ(TXParser::ErrorText("M", 500, longText), "M Pos : 500\r\n..." + longText.substr(299))
        << "at the last character of a long text the excerpt ends at the text's end";

    const Parsed parsed = ParseText("<a></b>");
    // Position 7 is the last character of this seven-character text, so the excerpt is the whole
    // text without dots.
    EXPECT_EQ(parsed.errorText, std::string(TXParser::kMsgAbschluss) + " Pos : 7\r\n<a></b>");
}

TEST(TXParser, NestingIsLimited)
{
    // Builds depth nested <e> elements; each start tag is three characters long.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    const Parsed deepest = ParseText(nested(TXParser::kMaxDepth));
    ASSERT_TRUE(deepest.tree) << deepest.errorText.substr(0, 80);
    // Cloning and writing the deepest accepted tree must reproduce it, with the innermost element
    // written self-closing.
    EXPECT_EQ(deepest.tree->DocEl()->Clone()->Serialize("", true), [] {
        std::string expected;
        for (int i = 1; i < TXParser::kMaxDepth; ++i)
            expected += "<e>\r\n";
        expected += "<e/>\r\n";
        for (int i = 1; i < TXParser::kMaxDepth; ++i)
            expected += "</e>\r\n";
        return expected;
    }());

    const Parsed tooDeep = ParseText(nested(TXParser::kMaxDepth + 1));
    EXPECT_FALSE(tooDeep.tree);
    EXPECT_EQ(MessageOf(tooDeep), TXParser::kMsgZuTief);
    // kMaxDepth start tags fill 3 * kMaxDepth characters, so the next '<' sits at 1-based position
    // 3 * kMaxDepth + 1.
    EXPECT_EQ(tooDeep.errorPos, 3 * TXParser::kMaxDepth + 1) << "the '<' of the element one too deep";
}

TEST(TXParser, WrittenTreesReadBackTheSame)
{
    // This is Serialize's own layout. Indentation and line breaks around text are whitespace the
    // parser normalizes away, escaped characters decode, and the preserve element keeps its inner
    // spaces, so writing again gives the same text.
    const std::string original = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                                 "<Dialog>\r\n"
                                 "\t<Title>\r\n"
                                 "\tAngebot &amp; Auftrag für &quot;M&apos;s&quot; &lt;1&gt;\r\n"
                                 "\t</Title>\r\n"
                                 "\t<Field Typ=\"String\">\r\n"
                                 "\t\t<ID>\r\n"
                                 "\t\tName\r\n"
                                 "\t\t</ID>\r\n"
                                 "\t\t<Answer xml:space=\"preserve\">  zwei  Leer </Answer>\r\n"
                                 "\t\t<Help/>\r\n"
                                 "\t</Field>\r\n"
                                 "</Dialog>\r\n";
    const Parsed parsed = ParseText(original);
    ASSERT_TRUE(parsed.tree) << parsed.errorText;
    // All five kinds of reference decode to their characters in the element text.
    EXPECT_EQ(parsed.tree->DocEl()->Children.Item(0)->AsElement()->Text, "Angebot & Auftrag für \"M's\" <1>");
    EXPECT_EQ(parsed.tree->Serialize("\t", true), original);
}

}  // namespace
