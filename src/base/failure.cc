/*
 * Turns an error number into the end of a run. CheckIO first moves the pending error into
 * LastError, while CheckAllocation looks at a LastError that is already set; both then hand its
 * text to AbortRun, which leaves by an exception, so nothing after a failed check runs.
 */
#include "base/failure.h"

#include "base/run_io.h"
#include "base/text_utils.h"

namespace morv {

// LastError is left as it is, so a caller that wants a nonzero exit code sets it first. Closing a
// file that is not open does nothing, so this works at whatever stage the run has reached.
void AbortRun(RunIO& io, std::string_view message) {
  io.Console << ' ' << message << "\n\n";
  io.Console.flush();
  io.ProbeFile.Close();
  io.SourceFile.Close();
  // Closing writes out the lines still buffered, so a broken-off listing keeps what was finished.
  io.ResultFile.Close();
  throw RunEnded{};
}

// LastError is overwritten even when nothing is pending. With 2 pending, the first call returns
// true and leaves 2; a second returns false and leaves 0.
bool CaptureIOResult(RunIO& io) {
  io.LastError = static_cast<uint16_t>(io.PendingIO.number);
  // The file methods do nothing while an error is pending, so clearing it lets them work again.
  io.PendingIO.number = 0;
  return io.LastError != 0;
}

void CheckIO(RunIO& io) {
  if (CaptureIOResult(io)) AbortRun(io, ErrorText(io.LastError));
}

void CheckAllocation(RunIO& io) {
  if (io.LastError != 0) AbortRun(io, ErrorText(io.LastError));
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
      // Numbers in the gaps, such as 14, end up here and still show their value.
      return "Error number " + Decimal(number);
  }
}

}  // namespace morv
