/*
 * Turns the program's XML text into a TXBaum in one forward scan of the source: Document reads the
 * prolog, then the document element with everything inside it, then the epilog, in that order. The
 * Parser holds the source view, a byte position and the tree being built. Each reading step moves
 * the position on, and on trouble records only the first error, after which every step returns and
 * Run hands back no tree. Elements are opened and closed on an explicit stack, with one reused
 * text buffer per depth that collects each element's character data, decoded and
 * whitespace-normalized unless xml:space preserves it.
 */
#include "xml/UXParser.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "env/UCodec.h"
#include "env/UUnicode.h"

namespace {

// Equal to npos, so the results of std::string_view::find compare with it directly.
constexpr size_t kNone = std::string_view::npos;

// A set of characters as a lookup table: the scans below run over whole files.
class CharSet {
public:
    // Built at compile time; characters not listed stay false in the zero-initialized table.
    constexpr explicit CharSet(std::string_view members)
    {
        for (const char c : members)
            table_[static_cast<unsigned char>(c)] = true;
    }
    // The cast to unsigned char keeps bytes above 127, such as those of UTF-8 sequences, inside
    // the 256 entries.
    constexpr bool Has(char c) const { return table_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> table_{};
};

constexpr CharSet kWhitespace("\t\n\r ");
constexpr CharSet kElementNameStops("\t\n\r />");
constexpr CharSet kAttributeNameStops("=\t\n\r ");
constexpr CharSet kTargetStops("\t\n\r ?");
constexpr CharSet kEndTagStops("\t\n\r >");
constexpr CharSet kDocTypeOpeners("[>");

// The same four characters as kWhitespace, for single tests where no table is at hand.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a number the way the numeric character references are written: optional
// leading spaces and sign, then decimal digits, or hexadecimal after "$", "x", "X" or
// "0x". The whole text must be used and the value must fit 32 bits.
std::optional<int64_t> ReadReferenceNumber(std::string_view text)
{
    // Only blanks are skipped here, not tabs or line breaks. Examples: "65", "x41", "$41" and
    // "0x41" all give 65; "-1" gives -1.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    // "0x" alone moves past both characters and then fails the empty check below, while "0" alone
    // reads as decimal 0.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after every digit, so the value never grows beyond 16 times 0xFFFFFFFF and int64
        // cannot overflow. Decimal may reach 0x80000000 here so that "-2147483648" is accepted.
        if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL))
            return std::nullopt;
    }
    // A positive decimal must fit a signed 32-bit value: "2147483648" is refused, its negative
    // form is not.
    if (base == 10 && !negative && value > 0x7FFFFFFFLL)
        return std::nullopt;
    return negative ? -value : value;
}

// Appends the decoded form of one reference, "&" to ";" inclusive.
void DecodeReference(std::string& out, std::string_view reference)
{
    // The reference without its "&" and ";": "&#65;" gives "#65".
    const std::string_view body = reference.substr(1, reference.size() - 2);
    if (!body.empty() && body[0] == '#') {
        // The character of the low 8 bits, as every file of earlier versions meant it:
        // the Windows-1252 character of that byte.
        if (const auto number = ReadReferenceNumber(body.substr(1)))
            out += Windows1252ToUtf8(std::string(1, static_cast<char>(static_cast<uint8_t>(*number & 0xFF))));
        else
            out += reference;
        return;
    }
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [prefix, character] : kNamed) {
        if (body.starts_with(prefix)) {
            out += character;
            return;
        }
    }
    // Any other reference, such as "&nbsp;", is copied unchanged.
    out += reference;
}

// Whitespace normalization as a stream: every run of whitespace becomes one space and
// the ends are trimmed. CR LF and lone CRs are whitespace runs themselves, so turning
// them into LF first changes nothing. 'pendingSpace' carries a run over to the next
// piece of the same text.
void AppendNormalized(std::string& out, bool& pendingSpace, std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            while (i < text.size() && IsSpace(text[i]))
                ++i;
            // Whitespace before the first word of the text is dropped because out is still empty.
            // Trailing whitespace only stays pending and is written only if another word follows,
            // in this piece or a later one.
            pendingSpace = !out.empty();
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out.append(text.data() + start, i - start);
    }
}

class Parser {
public:
    // The view must outlive the parser: names and data are read as views into it until they are
    // copied into nodes.
    explicit Parser(std::string_view source) : s_(source), tree_(std::make_unique<TXBaum>()) {}

    // On failure the partly built tree is kept until the parser is destroyed, and null is
    // returned.
    std::unique_ptr<TXBaum> Run()
    {
        Document();
        if (failed_)
            return nullptr;
        return std::move(tree_);
    }

    bool Failed() const { return failed_; }
    const char* Message() const { return message_; }
    // 1-based, or -1.
    int Position() const { return position_; }

private:
    // --- error state ----------------------------------------------------------------

    // Records the first error only; 'at' is a 0-based index or kNone.
    void SetError(const char* message, size_t at)
    {
        // Later errors, often follow-ups of the first, are ignored, so the message and position
        // always name the first.
        if (failed_)
            return;
        failed_ = true;
        message_ = message;
        // The stored position is 1-based; kNone, used when the text ended, becomes -1.
        position_ = at == kNone ? -1 : static_cast<int>(at + 1);
    }
    void Incomplete() { SetError(TXParser::kMsgUnvollstaendig, kNone); }

    // --- primitives -----------------------------------------------------------------

    bool AtEnd() const { return p_ >= s_.size(); }
    // Valid only while AtEnd is false; every caller checks that first or steps with
    // StepExpectingMore.
    char Current() const { return s_[p_]; }

    size_t FindChar(const CharSet& set, size_t start) const
    {
        for (size_t i = start; i < s_.size(); ++i)
            if (set.Has(s_[i]))
                return i;
        return kNone;
    }
    size_t FindNotChar(const CharSet& set, size_t start) const
    {
        for (size_t i = start; i < s_.size(); ++i)
            if (!set.Has(s_[i]))
                return i;
        return kNone;
    }
    // The bounds checks give kNone for a start past the end instead of relying on what find does
    // there.
    size_t FindChar(char c, size_t start) const { return start >= s_.size() ? kNone : s_.find(c, start); }
    size_t FindText(std::string_view text, size_t start) const
    {
        return start > s_.size() ? kNone : s_.find(text, start);
    }
    // True for an empty text at the very end; an 'at' past the end gives false instead of letting
    // substr throw.
    bool MatchAt(std::string_view text, size_t at) const { return at <= s_.size() && s_.substr(at).starts_with(text); }

    // Moves to the next non-whitespace character; false at the end of the text (an
    // error unless the end is allowed there).
    bool SkipSpace(bool endAllowed)
    {
        const size_t next = FindNotChar(kWhitespace, p_);
        if (next == kNone) {
            // The position is moved to the end so AtEnd holds for every later step.
            p_ = s_.size();
            if (!endAllowed)
                Incomplete();
            return false;
        }
        p_ = next;
        return true;
    }

    // Reads up to the next stop character and leaves the position on it.
    bool ReadName(const CharSet& stops, std::string_view& name)
    {
        const size_t stop = FindChar(stops, p_);
        if (stop == kNone) {
            Incomplete();
            return false;
        }
        // A stop right at the position means an empty name, such as "<>" or "< a".
        if (stop == p_) {
            SetError(TXParser::kMsgNameUngueltig, stop);
            return false;
        }
        name = s_.substr(p_, stop - p_);
        p_ = stop;
        return true;
    }

    // Steps past the current character; false (and "Unvollständig") when the text ends there.
    bool StepExpectingMore()
    {
        ++p_;
        if (AtEnd()) {
            Incomplete();
            return false;
        }
        return true;
    }

    // With no parent the node becomes a top-level entry of the tree, which is how prolog and
    // epilog nodes are stored.
    void AddNode(TXElement* parent, std::unique_ptr<TXKnoten> node)
    {
        if (parent)
            parent->Children.Add(std::move(node));
        else
            tree_->Add(std::move(node));
    }

    // --- document -------------------------------------------------------------------

    void Document()
    {
        // The epilog runs only when the prolog and the document element were read without error.
        if (Prolog())
            Elements();
        if (!failed_)
            Epilog();
    }

    // Returns true with the position on the first character of the document element's name.
    bool Prolog()
    {
        for (;;) {
            // A text that is empty or only whitespace fails here as incomplete, since a document
            // element is required.
            if (!SkipSpace(false))
                return false;
            if (Current() != '<') {
                SetError(TXParser::kMsgReihenfolge, p_);
                return false;
            }
            if (!StepExpectingMore())
                return false;
            // Comments, a DOCTYPE and processing instructions may come in any number and order
            // before the document element; each xml declaration found there replaces the previous
            // one.
            if (Current() == '!')
                MarkupDeclaration(nullptr);
            else if (Current() == '?')
                ProcessingInstruction(nullptr, true);
            else
                return true;
            if (failed_)
                return false;
        }
    }

    void Epilog()
    {
        // Running out of text is allowed here; anything but a comment or a processing instruction
        // after the document element is a syntax error.
        while (SkipSpace(true)) {
            if (Current() != '<') {
                SetError(TXParser::kMsgSyntaxfehler, p_);
                return;
            }
            if (!StepExpectingMore())
                return;
            if (Current() == '!')
                MarkupDeclaration(nullptr);
            else if (Current() == '?')
                ProcessingInstruction(nullptr, false);
            else
                SetError(TXParser::kMsgSyntaxfehler, p_);
            if (failed_)
                return;
        }
    }

    // --- markup declarations ---------------------------------------------------------

    // Position on "!".
    void MarkupDeclaration(TXElement* parent)
    {
        if (!StepExpectingMore())
            return;
        // A null parent means top level: a DOCTYPE is allowed only there, CDATA only inside an
        // element.
        switch (Current()) {
        case '-': Comment(parent); break;
        case 'D':
            if (parent)
                SetError(TXParser::kMsgDoctype, p_);
            else
                DocType();
            break;
        case '[':
            if (parent)
                CData(parent);
            else
                SetError(TXParser::kMsgCData, p_);
            break;
        default: SetError(TXParser::kMsgSyntaxfehler, p_);
        }
    }

    void Comment(TXElement* parent)
    {
        if (!StepExpectingMore())
            return;
        if (Current() != '-') {
            SetError(TXParser::kMsgSyntaxfehler, p_);
            return;
        }
        // Only "<!--" is required; the body runs to the first "-->" and is decoded like character
        // data.
        ++p_;
        const size_t end = FindText("-->", p_);
        if (end == kNone) {
            Incomplete();
            return;
        }
        AddNode(parent, std::make_unique<TXKommentar>(TXParser::Decode(s_.substr(p_, end - p_))));
        p_ = end + 3;
    }

    void CData(TXElement* parent)
    {
        constexpr std::string_view kOpen = "[CDATA[";
        if (!MatchAt(kOpen, p_)) {
            SetError(TXParser::kMsgSyntaxfehler, p_);
            return;
        }
        p_ += kOpen.size();
        const size_t end = FindText("]]>", p_);
        if (end == kNone) {
            Incomplete();
            return;
        }
        AddNode(parent, std::make_unique<TXCData>(TXParser::Decode(s_.substr(p_, end - p_))));
        p_ = end + 3;
    }

    void DocType()
    {
        constexpr std::string_view kKeyword = "DOCTYPE";
        if (!MatchAt(kKeyword, p_)) {
            SetError(TXParser::kMsgSyntaxfehler, p_);
            return;
        }
        p_ += kKeyword.size();
        const size_t start = p_;
        const size_t opener = FindChar(kDocTypeOpeners, p_);
        if (opener == kNone) {
            Incomplete();
            return;
        }
        // With an internal subset, "[" comes first and the end is the first "]>" after it;
        // otherwise the first ">". For "<!DOCTYPE a [<!ENTITY x 'y'>]>" the Text is " a [<!ENTITY
        // x 'y'>".
        const std::string_view terminator = s_[opener] == '>' ? ">" : "]>";
        const size_t end = FindText(terminator, opener);
        if (end == kNone) {
            Incomplete();
            return;
        }
        AddNode(nullptr, std::make_unique<TXDocType>(TXParser::Decode(s_.substr(start, end - start))));
        p_ = end + terminator.size();
    }

    // Position on "?".
    void ProcessingInstruction(TXElement* parent, bool declarationAllowed)
    {
        ++p_;
        std::string_view target;
        if (!ReadName(kTargetStops, target))
            return;
        // The target is compared case-insensitively, so "XML" and "Xml" count as the declaration
        // too; outside the prolog they are an error.
        if (IsXmlTarget(target)) {
            if (declarationAllowed)
                XmlDeclaration();
            else
                SetError(TXParser::kMsgDeklaration, p_);
            return;
        }
        const size_t end = FindText("?>", p_);
        if (end == kNone) {
            Incomplete();
            return;
        }
        // One separating character after the target is skipped, and one blank before
        // "?>": the writer puts one there, so a written instruction reads back unchanged.
        const size_t dataStart = p_ + 1;
        std::string_view data = end > dataStart ? s_.substr(dataStart, end - dataStart) : std::string_view();
        if (data.ends_with(' '))
            data.remove_suffix(1);
        AddNode(parent, std::make_unique<TXProcInst>(std::string(target), TXParser::Decode(data)));
        p_ = end + 2;
    }

    static bool IsXmlTarget(std::string_view target)
    {
        return target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l';
    }

    void XmlDeclaration()
    {
        const size_t end = FindText("?>", p_);
        if (end == kNone) {
            Incomplete();
            return;
        }
        // Its contents are not read: the file layer has read the encoding it names.
        tree_->SetDeklaration(std::make_unique<TXDeklaration>());
        p_ = end + 2;
    }

    // --- elements -------------------------------------------------------------------

    struct Open {
        // Not owned: the element already belongs to its parent's children or to the tree.
        TXElement* element;
        // Inherited from the enclosing element unless this element's own xml:space decides.
        bool preserved;
        // Per element, so a whitespace run before a child element is written as one space when
        // text follows the child.
        bool pendingSpace;
    };

    // The character data of each open element so far, by depth: decoded, and normalized
    // on the way unless space is preserved. The buffers keep their capacity, so reading
    // a text costs no allocation beyond the element's own Text.
    std::string& TextSoFar(size_t depth)
    {
        // Grows only when a new depth is reached, so each depth keeps one buffer for the whole
        // parse.
        if (texts_.size() <= depth)
            texts_.resize(depth + 1);
        return texts_[depth];
    }

    void AppendCharacterData(Open& top, std::string& text, std::string_view data)
    {
        if (top.preserved) {
            TXParser::DecodeAppend(text, data);
        } else if (data.find('&') == kNone) {
            AppendNormalized(text, top.pendingSpace, data);
        } else {
            // Decoding comes before normalizing, so a reference that yields whitespace is
            // normalized like written whitespace.
            decoded_.clear();
            TXParser::DecodeAppend(decoded_, data);
            AppendNormalized(text, top.pendingSpace, decoded_);
        }
    }

    // Parses the document element and everything inside it with an explicit stack of
    // open elements, so deep nesting cannot exhaust the call stack.
    void Elements()
    {
        std::vector<Open> open;
        if (!StartTag(nullptr, false, open))
            return;
        while (!open.empty() && !failed_) {
            Open& top = open.back();
            std::string& text = TextSoFar(open.size() - 1);
            const size_t lt = FindChar('<', p_);
            if (lt == kNone) {
                Incomplete();
                return;
            }
            // The text between child elements is added to the same buffer, so an element's Text is
            // all of its own character data joined, for example "a c" for "a <b/> c".
            AppendCharacterData(top, text, s_.substr(p_, lt - p_));
            p_ = lt;
            if (!StepExpectingMore())
                return;
            switch (Current()) {
            case '!': MarkupDeclaration(top.element); break;
            case '?': ProcessingInstruction(top.element, false); break;
            case '/':
                // Copied, not moved, so the depth's buffer keeps its capacity for the next
                // element.
                top.element->Text = text;
                EndTag(*top.element);
                open.pop_back();
                break;
            // The result is not needed: an error is recorded in failed_, which ends the loop.
            default: StartTag(top.element, top.preserved, open);
            }
        }
    }

    // Position on the first character after "<". Reads the start tag with its
    // attributes; an element with content is pushed, the position after its ">".
    bool StartTag(TXElement* parent, bool parentPreserved, std::vector<Open>& open)
    {
        // The "<" of the tag, used as the position of the depth error.
        const size_t lessThan = p_ - 1;
        // The document element is pushed at size 0, so at most kMaxDepth elements can be open at
        // once.
        if (open.size() >= static_cast<size_t>(TXParser::kMaxDepth)) {
            SetError(TXParser::kMsgZuTief, lessThan);
            return false;
        }
        if (IsSpace(Current())) {
            SetError(TXParser::kMsgLeerraumVerboten, FindNotChar(kWhitespace, p_));
            return false;
        }
        std::string_view name;
        if (!ReadName(kElementNameStops, name))
            return false;
        auto created = std::make_unique<TXElement>(std::string(name), std::string());
        TXElement* element = created.get();
        // The element is attached before its attributes are read; if they fail, the whole tree is
        // dropped by Run.
        if (parent)
            parent->Children.Add(std::move(created));
        else
            tree_->SetDocEl(std::move(created));
        if (!Attributes(*element))
            return false;
        // An empty element such as "<a/>" is never pushed, so its Text stays empty.
        if (Current() == '/') {
            if (!StepExpectingMore())
                return false;
            if (Current() != '>') {
                SetError(TXParser::kMsgGroesserErwartet, p_);
                return false;
            }
            ++p_;
            return true;
        }
        ++p_;  // past ">"
        const int own = OwnSpace(*element);
        // OwnSpace gives -1 when xml:space is absent or holds another value, which keeps the
        // parent's setting.
        open.push_back({element, own < 0 ? parentPreserved : own == 1, false});
        // The buffer may still hold the text of a sibling closed earlier at this depth.
        TextSoFar(open.size() - 1).clear();
        return true;
    }

    static int OwnSpace(const TXElement& element)
    {
        const TXAttribut* space = element.Attributes.Find("xml:space");
        if (!space)
            return -1;
        return space->Value == "default" ? 0 : space->Value == "preserve" ? 1 : -1;
    }

    // Position on the stop character after the element name; ends on "/" or ">".
    bool Attributes(TXElement& element)
    {
        for (;;) {
            if (Current() == '/' || Current() == '>')
                return true;
            const size_t before = p_;
            if (!SkipSpace(false))
                return false;
            if (Current() == '/' || Current() == '>')
                return true;
            // Attributes must be separated by whitespace: in "<a x=\"1\"y=\"2\">" the second name
            // starts with no space skipped, so this is an error.
            if (p_ == before) {
                SetError(TXParser::kMsgLeerraumFehlt, p_);
                return false;
            }
            if (!Attribute(element))
                return false;
            if (AtEnd()) {
                Incomplete();
                return false;
            }
        }
    }

    bool Attribute(TXElement& element)
    {
        std::string_view name;
        // Whitespace is allowed on both sides of "=".
        if (!ReadName(kAttributeNameStops, name) || !SkipSpace(false))
            return false;
        if (Current() != '=') {
            SetError(TXParser::kMsgGleichheitszeichen, p_);
            return false;
        }
        ++p_;
        if (!SkipSpace(false))
            return false;
        const char quote = Current();
        if (quote != '"' && quote != '\'') {
            SetError(TXParser::kMsgAnfuehrungszeichen, p_);
            return false;
        }
        // The value runs to the next quote of the same kind, so the other kind may appear inside
        // it.
        const size_t close = s_.find(quote, p_ + 1);
        if (close == kNone) {
            Incomplete();
            return false;
        }
        // The value is decoded but not normalized. A repeated name adds another attribute, since
        // the list keeps duplicates.
        element.Attributes.Add(std::string(name), TXParser::Decode(s_.substr(p_ + 1, close - p_ - 1)));
        p_ = close + 1;
        return true;
    }

    // Position on the "/" of "</".
    void EndTag(const TXElement& element)
    {
        ++p_;
        // At the end of the text FindNotChar gives kNone, which is reported as position -1.
        if (AtEnd() || IsSpace(Current())) {
            SetError(TXParser::kMsgLeerraumVerboten, FindNotChar(kWhitespace, p_));
            return;
        }
        std::string_view name;
        if (!ReadName(kEndTagStops, name))
            return;
        // Compared byte-wise with the whole qualified name; the error position is the character
        // after the end-tag name.
        if (name != element.Name) {
            SetError(TXParser::kMsgAbschluss, p_);
            return;
        }
        // Whitespace is allowed between the name and ">".
        if (!SkipSpace(false))
            return;
        if (Current() != '>') {
            SetError(TXParser::kMsgGroesserErwartet, p_);
            return;
        }
        ++p_;
    }

    std::string_view s_;
    size_t p_ = 0;
    std::vector<std::string> texts_;
    std::string decoded_;
    std::unique_ptr<TXBaum> tree_;
    bool failed_ = false;
    const char* message_ = "";
    int position_ = 0;
};

}  // namespace

TXParseResult TXParser::Read(const std::string& text)
{
    Parser parser(text);
    TXParseResult result;
    result.Tree = parser.Run();
    if (parser.Failed()) {
        result.Tree.reset();
        result.Message = parser.Message();
        // The parser counts bytes; a position is shown in characters.
        const int at = parser.Position();
        // Example: with "ä" (two bytes) before an error at byte 3, the one-character prefix gives
        // character position 2. A position of -1 stays -1.
        result.Position = at >= 1
            ? static_cast<int>(Utf8Length(std::string_view(text).substr(0, static_cast<size_t>(at) - 1))) + 1
            : at;
        result.ErrorText = ErrorText(result.Message, result.Position, text);
    }
    return result;
}

// The error outputs are written only when the result reports failure; otherwise the caller's
// values are left as they were.
std::unique_ptr<TXBaum> TXParser::Parse(const std::string& text, std::string& errorText, int& errorPos)
{
    TXParseResult result = Read(text);
    if (!result) {
        errorPos = result.Position;
        errorText = std::move(result.ErrorText);
    }
    return std::move(result.Tree);
}

void TXParser::DecodeAppend(std::string& out, std::string_view text)
{
    size_t from = 0;
    for (;;) {
        const size_t amp = text.find('&', from);
        // The ";" is searched from the "&" on, across any later "&": in "a & b &lt;" the reference
        // becomes "& b &lt;", which is copied unchanged.
        const size_t semi = amp == kNone ? kNone : text.find(';', amp + 1);
        if (semi == kNone) {
            // A "&" with no ";" after it, and the rest after the last reference, are copied as
            // they are.
            out.append(text.data() + from, text.size() - from);
            return;
        }
        out.append(text.data() + from, amp - from);
        DecodeReference(out, text.substr(amp, semi - amp + 1));
        from = semi + 1;
    }
}

std::string TXParser::Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    DecodeAppend(out, text);
    return out;
}

std::string TXParser::Normalize(std::string_view text)
{
    std::string out;
    bool pendingSpace = false;
    // The pending flag is local, so trailing whitespace is dropped: "  a \r\n b  " becomes "a b".
    AppendNormalized(out, pendingSpace, text);
    return out;
}

bool TXParser::IsNormalized(std::string_view text)
{
    // True exactly when Normalize would leave the text unchanged; an empty text is normalized.
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsSpace(text[i]))
            continue;
        // Only single blanks between other characters survive normalization.
        if (text[i] != ' ' || i == 0 || i + 1 == text.size() || IsSpace(text[i + 1]))
            return false;
    }
    return true;
}

std::string TXParser::ErrorText(std::string_view message, int pos, std::string_view source)
{
    constexpr std::size_t kExcerptLength = 200;  // characters
    const std::size_t total = Utf8Length(source);
    // The excerpt ends with the character at the position, or runs to the end when the
    // position is outside the text.
    std::size_t last = total;
    // A position inside the text ends the excerpt there. A position just past the end counts only
    // for texts of at most 200 characters; -1 and larger positions show the text up to its end.
    if (pos >= 1 &&
        (static_cast<std::size_t>(pos) < total || (total <= kExcerptLength && static_cast<std::size_t>(pos) <= total)))
        last = static_cast<std::size_t>(pos);
    // Example: 500 characters with the position at 300 give the characters 100 through 300, with
    // "..." before and after.
    const std::size_t first = total <= kExcerptLength || last <= kExcerptLength ? 1 : last - kExcerptLength;
    // The character counts are turned into byte offsets, so the excerpt never splits a UTF-8
    // sequence.
    const std::size_t begin = Utf8Prefix(source, first - 1).size();
    const std::size_t end = Utf8Prefix(source, last).size();

    std::string text(message);
    text += " Pos : ";
    text += std::to_string(pos);
    text += "\r\n";
    if (first > 1)
        text += "...";
    text += source.substr(begin, end - begin);
    if (last < total)
        text += "...";
    return text;
}
