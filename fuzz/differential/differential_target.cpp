// The differential target: any text read by a generic parse (tests/support/generic_parse.h:
// Parse with one catch-all at every level, which takes a section where the value is one and a
// string read with ReadString otherwise) and loaded as a document. The document must read what
// the parse reads: without a fault, the same items and sections in the same order, with the
// same paths, values and places of their names; with a fault, the same result code at the same
// line and column, and the items the parse read before it as the document's first ones. The
// faults of ParseDocumentCheck and the elements and faults that ParseDocumentVisit tells must
// agree with the parse the same way. The parse itself must read alike through a memory stream
// and through a stream that hands over one byte per Read, and the oracle must have placed every
// brace it decided.
//
// Input: the text, whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../../tests/support/generic_parse.h"
#include "../support/fuzz_support.h"

namespace {

// The byte before the place line:column of the text (a column counts bytes from 1), -1 at a
// line's start or where the text has no such place.
int ByteBefore(const std::string& text, uint64_t line, uint64_t column) {
    uint64_t at = 0, current = 1;
    while (current < line && at < text.size()) {
        const char c = text[at++];
        if (c == '\n' || (c == '\r' && (at == text.size() || text[at] != '\n'))) ++current;
    }
    if (current != line || column < 2 || at + column - 2 >= text.size()) return -1;
    return static_cast<unsigned char>(text[at + column - 2]);
}

// Where the parse's reader took a value with a function's ReadString, it keeps no mark of where
// the value ended: the place of a token glued to such a value, or one holding a byte 0 (which
// a text of text holds nowhere, and which the parse stores a token only up to), it finds from
// the token's stored bytes, and may put it inside the value. For such a token the first fault's
// line must agree, not its column.
bool ColumnOfAGluedToken(const std::string& text, const generic_parse::Reading& parse,
                         const generic_parse::Reading& other) {
    if (parse.result != other.result || parse.line != other.line ||
        generic_parse::KindOfDisagreement(parse, other).rfind("place: ", 0) != 0)
        return false;
    if (text.find('\0') != std::string::npos) return true;
    const int before = ByteBefore(text, other.line, other.column);
    return before > ' ' && before != '=';
}

void Agree(const std::string& text, const generic_parse::Reading& parse, const generic_parse::Reading& other,
           const char* what) {
    const std::string kind = generic_parse::KindOfDisagreement(parse, other);
    if (kind.empty() || ColumnOfAGluedToken(text, parse, other)) return;
    fuzz::Fail(what, kind, generic_parse::Compare(parse, other));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A byte 0x04 ends the input: a document reads nothing after the first one (a fault of a
    // text that is no text), where a parse whose value reader takes it as its end reads on
    // after it. The parse reads the text up to it.
    const std::string parsed = text.substr(0, text.find('\x04'));
    const generic_parse::Reading parse = generic_parse::GenericRead(parsed);
    fuzz::Show(generic_parse::Shown(parse));
    fuzz::Check(parse.problems.empty(), "the generic parse places every brace it decides",
                parse.problems.c_str());

    Agree(text, parse, generic_parse::DocumentRead(text), "the document reads what the generic parse reads");
    generic_parse::Reading faultsOnly = parse;
    faultsOnly.items.clear();  // a checked document keeps no tree
    Agree(text, faultsOnly, generic_parse::CheckRead(text),
          "the checked document faults where the generic parse does");
    Agree(text, parse, generic_parse::VisitRead(text), "the visit tells what the generic parse reads");

    const generic_parse::Reading oneByte = generic_parse::GenericRead(parsed, generic_parse::Stream::OneByte);
    fuzz::Check(oneByte.problems.empty(), "the generic parse places every brace through the one-byte stream",
                oneByte.problems.c_str());
    if (!generic_parse::Compare(parse, oneByte).empty() || parse.detail != oneByte.detail)
        fuzz::Fail("the generic parse reads alike from memory and one byte at a time",
                   generic_parse::Shown(parse), generic_parse::Shown(oneByte));
    return 0;
}
