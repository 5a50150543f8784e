// The /L switch's side of the first pass: it notes every source line and
// every reference in the run's label record, and has the record write its
// section.
#pragma once

#include <string_view>

#include "base/label_record.h"

namespace morv {

struct RunState;

/// Notes LineNumberText as the number of a source line.
void NoteSourceLine(RunState& run);

/// Records that the current line refers to the line number `number`.
void RecordLabelReference(RunState& run, ReferenceKind kind, std::string_view number);

/// Writes the "Labels:" section of the header, when there is one.
void WriteLabelSection(RunState& run);

}  // namespace morv
