// Sections, containers and caller-written braced values: the brackets and the depth that
// indents what lies between them.
#include "output.h"

using namespace zelparse;

// The depth moves whatever the result, so that it stays balanced with the caller's calls and
// ParseClose reports only sections really left open.
bool ParseObject::BeginSection(const char* name) {
    PutIndent(*this);
    ++mDepth;
    PutFormat(*this, "%s = {", name ? name : "");
    return PutNewLine(*this) == Parse_OK;
}

bool ParseObject::BeginWriteItem(const char* name) { return BeginSection(name); }

// The keyword stands in front of the indentation.
bool ParseObject::BeginContainer(const char* name) {
    WriteDataVa("%s ", "CONTAINER");
    return BeginSection(name);
}

bool ParseObject::EndSection() {
    --mDepth;
    PutIndent(*this);
    PutChar(*this, '}');
    PutNewLine(*this);
    if (!(mFlags & Parse_Quiet)) PutNewLine(*this);  // an empty line after every section
    return mResult == Parse_OK;
}

bool ParseObject::EndContainer() { return EndSection(); }

// The caller's content has no line end of its own after its last piece.
bool ParseObject::EndWriteItem() {
    WriteNewLine();
    return EndSection();
}
