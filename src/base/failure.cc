#include "base/failure.h"

#include "base/run_state.h"
#include "base/text_utils.h"

namespace morv {

void AbortRun(RunState& run, std::string_view message) {
  run.Console << ' ' << message << "\n\n";
  run.Console.flush();
  run.ProbeFile.Close();
  run.SourceFile.Close();
  run.ResultFile.Close();
  throw RunEnded{};
}

bool CaptureIOResult(RunState& run) {
  run.LastError = static_cast<uint16_t>(run.PendingIO.number);
  run.PendingIO.number = 0;
  return run.LastError != 0;
}

void CheckIO(RunState& run) {
  if (CaptureIOResult(run)) AbortRun(run, ErrorText(run.LastError));
}

void CheckAllocation(RunState& run) {
  if (run.LastError != 0) AbortRun(run, ErrorText(run.LastError));
}

std::string ErrorText(int number) {
  switch (number) {
    case 0:
      return "Normal completion";
    case 1:
      return "Invalid function number";
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 4:
      return "Too many open files";
    case 5:
      return "Access denied";
    case 6:
      return "Invalid handle";
    case 7:
      return "Memory control blocks destroyed";
    case 8:
      return "Insufficient memory";
    case 9:
      return "Invalid memory block address";
    case 10:
      return "Invalid environment";
    case 11:
      return "Invalid format";
    case 12:
      return "Invalid access code";
    case 13:
      return "Invalid data";
    case 15:
      return "Invalid drive was specified";
    case 16:
      return "Attempted to remove the current directory";
    case 17:
      return "Not same device";
    case 18:
      return "No more files";
    case 19:
      return "Disk is write protected";
    case 100:
      return "Disk read error";
    case 101:
      return "Disk write error";
    case 102:
      return "File not assigned";
    case 103:
      return "File not open";
    case 104:
      return "File not open for input";
    case 105:
      return "File not open for output";
    case 106:
      return "Invalid numeric format";
    case 150:
      return "Disk is write protected";
    case 151:
      return "Unknown unit";
    case 152:
      return "Drive not ready";
    case 153:
      return "Unknown command";
    case 154:
      return "CRC error in data";
    case 155:
      return "Bad drive request structure length";
    case 156:
      return "Disk seek error";
    case 157:
      return "Unknown media type";
    case 158:
      return "Sector not found";
    case 159:
      return "Printer out of paper";
    case 160:
      return "Device write fault";
    case 161:
      return "Device read fault";
    case 162:
      return "Hardware failure";
    default:
      return "Error number " + Decimal(number);
  }
}

}  // namespace morv
