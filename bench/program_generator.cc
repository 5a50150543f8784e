/*
 * Builds a BASIC program line by line from weighted random choices. GenerateProgram makes one
 * Writer, whose Run calls Line until the text is long enough; Line picks a statement's form and
 * fills it from small methods that return pieces of source. They share one random_, so adding,
 * dropping or moving a draw changes what comes after it. The line number and the stack of open
 * loops carry over from line to line.
 */
#include "program_generator.h"

#include <vector>

namespace morv {

namespace {

class Random {
 public:
  // A state of zero would stay zero through the shifts and xors; the + 1 keeps seed 0 from
  // starting there.
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Gives 0 to n - 1; n must not be 0, as it divides.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  uint64_t state_;
};

// Line takes its FOR variables from index 7 on, the one-letter names, so a change to this table
// must keep that split.
const char* const kWords[] = {"SCORE", "TOTAL", "COUNT", "ROW", "COL", "SPEED", "FUEL",
                              "X",     "Y",     "Z",     "N",   "K",   "P",     "Q"};
// The apostrophe and the colon in these texts would start a remark or part two statements if they
// stood outside quotes.
const char* const kTexts[] = {"WELCOME TO THE GAME", "YOUR MOVE", "IT'S A DRAW",   "GAME OVER: ",
                              "TRY AGAIN",           "SCORE =",   "PRESS ANY KEY", ""};

class Writer {
 public:
  // The line count is estimated up front because a forward jump needs a range before its target is
  // written: 1000000 bytes give 23819.
  Writer(uint64_t seed, size_t bytes) : random_(seed), target_(bytes) {
    // Line numbers go up by 10; jumps go to odd lines, and reach about a
    // third of all lines.
    lines_ = bytes / 42 + 10;
  }

  // Stops after the first line that reaches the target, so the text runs over by less than one
  // line.
  std::string Run() {
    text_.reserve(target_ + 256);
    while (text_.size() < target_) Line();
    return text_;
  }

 private:
  std::string Name() {
    std::string name = kWords[random_.Below(std::size(kWords))];
    if (random_.OneIn(3)) name += std::to_string(random_.Below(20));
    return name;
  }
  std::string StringName() { return Name() + "$"; }
  std::string Number() {
    switch (random_.Below(4)) {
      case 0:
        return std::to_string(random_.Below(10));
      case 1:
        return std::to_string(random_.Below(1000));
      case 2:
        return std::to_string(random_.Below(100)) + "." + std::to_string(random_.Below(100));
      default:
        return "&H" + std::string(1, "0123456789ABCDEF"[random_.Below(16)]) + "F";
    }
  }
  std::string Operand() {
    switch (random_.Below(5)) {
      case 0:
        return Number();
      case 1:
        return Name() + "(" + Name() + "+1)";
      case 2:
        return "-" + Name();
      default:
        return Name();
    }
  }
  std::string Expression() {
    // MOD brings its own blanks, or it would run into the names beside it.
    static const char* const ops[] = {"+", "-", "*", "/", " MOD ", "^"};
    std::string e = Operand();
    for (size_t n = random_.Below(4); n > 0; --n) {
      e += ops[random_.Below(std::size(ops))];
      if (random_.OneIn(4))
        e += "(" + Operand() + "-" + Operand() + ")";
      else
        e += Operand();
    }
    return e;
  }
  std::string Condition() {
    static const char* const rel[] = {"=", "<>", "<", ">", "<=", ">="};
    std::string c = Name() + rel[random_.Below(std::size(rel))] + Operand();
    if (random_.OneIn(4)) c += " AND " + Name() + ">" + Number();
    return c;
  }
  // With lines_ at 10 the draw is 0 to 5, which gives 10, 30 and so on up to 110, never 20.
  std::string Target() { return std::to_string((random_.Below(lines_ / 2 + 1) * 2 + 1) * 10); }
  std::string Literal() {
    return "\"" + std::string(kTexts[random_.Below(std::size(kTexts))]) + "\"";
  }
  // Yields no IF and no loop, so it can follow a colon, THEN or ELSE without touching the loop
  // stack.
  std::string Simple() {
    switch (random_.Below(6)) {
      case 0:
        return "PRINT " + Literal() + "; " + Name();
      case 1:
        return StringName() + "=" + Literal();
      case 2:
        return "GOSUB " + Target();
      default:
        return Name() + "=" + Expression();
    }
  }

  // The bounds on kind are cumulative, and a kind whose loop test fails falls to a later branch.
  // With no loop open, 0 to 11 become assignments, 30 in 100 instead of 18; with six open, 50 to
  // 57 become ON ... GOTO, 14 instead of 6.
  void Line() {
    number_ += 10;
    std::string s = std::to_string(number_) + " ";
    size_t kind = random_.Below(100);
    // The count is tested first, since back() and pop_back() need an entry.
    if (open_loops_ > 0 && kind < 12) {
      s += loop_kinds_.back() == 'F' ? "NEXT " + loop_vars_.back() : "WEND";
      loop_kinds_.pop_back();
      loop_vars_.pop_back();
      --open_loops_;
    } else if (kind < 30) {
      s += Name() + "=" + Expression();
      if (random_.OneIn(3)) s += ": " + Simple();
    } else if (kind < 42) {
      s += "IF " + Condition() + " THEN " + Target();
      if (random_.OneIn(2)) s += " ELSE " + Target();
    } else if (kind < 50) {
      s += "IF " + Condition() + " THEN " + Simple() + " ELSE " + Simple();
    } else if (kind < 55 && open_loops_ < 6) {
      std::string var = kWords[7 + random_.Below(7)];
      s += "FOR " + var + "=1 TO " + Operand();
      if (random_.OneIn(3)) s += " STEP -1";
      loop_kinds_.push_back('F');
      loop_vars_.push_back(var);
      ++open_loops_;
    } else if (kind < 58 && open_loops_ < 6) {
      s += "WHILE " + Condition();
      loop_kinds_.push_back('W');
      // WEND names no variable; the empty entry keeps both vectors in step, as they are popped
      // together.
      loop_vars_.push_back("");
      ++open_loops_;
    } else if (kind < 64) {
      s += "ON " + Name() + " GOTO " + Target() + ", " + Target() + "," + Target();
    } else if (kind < 68) {
      s += "GOSUB " + Target();
    } else if (kind < 78) {
      s += "PRINT " + Literal() + ";" + Name() + ";" + Literal();
    } else if (kind < 85) {
      s += random_.OneIn(2) ? "REM " : "' ";
      s += "the next part works out the " + Name() + " for the player";
    } else if (kind < 89) {
      s += "DATA " + Number() + ", " + Literal() + ", " + Number() + ",-1";
    } else if (kind < 91) {
      s += "DIM " + Name() + "(" + std::to_string(random_.Below(100) + 1) + "), " + StringName() +
           "(20)";
    } else if (kind < 96) {
      s += StringName() + "=LEFT$(" + StringName() + "," + Number() + ")+CHR$(65)";
    } else if (kind < 98) {
      s += "RETURN";
    } else {
      s += "GOTO " + Target();
    }
    text_ += s;
    text_ += "\r\n";
  }

  Random random_;
  size_t target_;
  size_t lines_;
  size_t number_ = 0;
  int open_loops_ = 0;
  std::vector<char> loop_kinds_;
  std::vector<std::string> loop_vars_;
  std::string text_;
};

}  // namespace

std::string GenerateProgram(uint64_t seed, size_t bytes) { return Writer(seed, bytes).Run(); }

}  // namespace morv
