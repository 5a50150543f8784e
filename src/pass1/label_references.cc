#include "pass1/label_references.h"

#include "base/run_state.h"

namespace morv {

void NoteSourceLine(RunState& run) {
  run.LabelReferences.NoteSourceLine(run.LineNumberText, run.LineCounter);
}

void RecordLabelReference(RunState& run, ReferenceKind kind, std::string_view number) {
  run.LabelReferences.Add(kind, number);
}

void WriteLabelSection(RunState& run) {
  run.LabelReferences.Write(run.ResultFile, run.Options.IndentUnit, run.Options.UseTabs);
}

}  // namespace morv
