// The caller's callbacks, the output options and strict reading.
#include "object_internal.h"

namespace {

// Only the given bit changes, because mFlags also holds what the openers put there, such as
// Parse_Own_Stream.
void SetFlag(uint32_t& flags, uint32_t bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

}  // namespace

// The bit means the opposite of the argument: true clears Parse_Quiet, so a new object, whose
// mFlags is 0, starts verbose.
void ParseObject::SetVerbose(bool verbose) { SetFlag(mFlags, Parse_Quiet, !verbose); }

void ParseObject::SetWriteNewLine(bool newLine) { SetFlag(mFlags, Parse_No_New_Line, !newLine); }

void ParseObject::SetSlashComments(bool slash) { SetFlag(mFlags, Parse_Slash_Comments, slash); }

// Each call replaces the function and its data together; a null parser is ignored.
void ParseSetAbort(ParseObject* parser, ParseAbortProc proc, void* data) {
    if (!parser) return;
    parser->mAbortProc = proc;
    parser->mAbortData = data;
}

void ParseSetMeter(ParseObject* parser, ParseMeterProc proc, void* data) {
    if (!parser) return;
    parser->mMeterProc = proc;
    parser->mMeterData = data;
}

void ParseSetVerbose(ParseObject* parser, bool verbose) {
    if (parser) parser->SetVerbose(verbose);
}

// Replaces the earlier choice rather than adding to it, so 0 turns both checks off; other bits are
// dropped silently.
void ParseSetStrict(ParseObject* parser, uint32_t flags) {
    if (parser)
        ParseObjectInternal::SetStrict(*parser, flags & (Parse_Strict_Numbers | Parse_Strict_Unknown));
}
