// Sections, containers and caller-written braced values: the brackets and the depth that
// indents what lies between them.
#include <cstring>

#include "../format/words.h"
#include "output.h"
#include "write_area.h"

using namespace zelparse;

// The depth moves whatever the result, so that it stays balanced with the caller's calls and
// ParseClose reports only sections really left open. The indentation's bytes go as PutChar
// puts them, "name = {" and the line end with one Write each: a ZelBufIO with room for the
// whole line takes it in place.
bool ParseObject::BeginSection(const char* name) {
    if (!name) name = "";
    const size_t nameLength = std::strlen(name);
    if (mResult == Parse_OK && nameLength + 4 < kJoinedOnStack) {
        const int32_t tabs = IndentTabs(*this);
        const bool space = (mFlags & Parse_No_New_Line) != 0;
        if (char* at = TextArea(mIO, static_cast<uint64_t>(tabs) + nameLength + (space ? 5 : 6))) {
            ++mDepth;
            at = FillTabs(at, tabs);
            at = CopyBytes(at, name, nameLength);
            AreaFilled(*mIO, FillLineEnd(FillText(at, " = {"), space));
            return true;
        }
    }
    PutIndent(*this);
    ++mDepth;
    const Piece pieces[] = {{name, nameLength}, {" = {", 4}};
    PutJoined(*this, pieces, 2);
    return PutNewLine(*this) == Parse_OK;
}

bool ParseObject::BeginWriteItem(const char* name) { return BeginSection(name); }

// The keyword stands in front of the indentation.
bool ParseObject::BeginContainer(const char* name) {
    const Piece pieces[] = {{kContainerWord, kContainerWordLength}, {" ", 1}};
    PutJoined(*this, pieces, 2);
    return BeginSection(name);
}

// The brace's byte goes as PutChar puts it, each line end with one Write: a ZelBufIO with room
// for them all takes them in place.
bool ParseObject::EndSection() {
    --mDepth;
    const bool quiet = (mFlags & Parse_Quiet) != 0;
    if (mResult == Parse_OK) {
        const int32_t tabs = IndentTabs(*this);
        const bool space = (mFlags & Parse_No_New_Line) != 0;
        const size_t endLength = (space ? 1u : 2u) * (quiet ? 1u : 2u) + 1u;
        if (char* at = TextArea(mIO, static_cast<uint64_t>(tabs) + endLength)) {
            at = FillText(FillTabs(at, tabs), "}");
            at = FillLineEnd(at, space);
            if (!quiet) at = FillLineEnd(at, space);
            AreaFilled(*mIO, at);
            return true;
        }
    }
    PutIndent(*this);
    PutChar(*this, '}');
    PutNewLine(*this);
    if (!quiet) PutNewLine(*this);  // an empty line after every section
    return mResult == Parse_OK;
}

bool ParseObject::EndContainer() { return EndSection(); }

// The caller's content has no line end of its own after its last piece.
bool ParseObject::EndWriteItem() {
    WriteNewLine();
    return EndSection();
}
