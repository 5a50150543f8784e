// The programs that the browser test converts, made here: the repository's
// ASCII listings, small tokenised saves of the PC's and CP/M's interpreters
// written out byte by byte (as the C++ tests do), a damaged save, an empty
// file and a generated program of a megabyte.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

/// The bytes written as hexadecimal pairs, with text in quotes between
/// them: hex('91 20 "HI"') is PRINT "HI".
function hex(description) {
  const bytes = [];
  for (const [, text, pair] of description.matchAll(/"([^"]*)"|([0-9A-Fa-f]{2})/g)) {
    if (text !== undefined) bytes.push(...Buffer.from(text, 'latin1'));
    else bytes.push(parseInt(pair, 16));
  }
  return bytes;
}

/// A tokenised file: the mark, each line's record (the address of the next
/// line, the number, the statement bytes and 00), the end and Ctrl-Z.
/// `base` is where the interpreter keeps the program text in memory.
function tokenisedFile(lines, base) {
  const bytes = [0xff];
  let address = base;
  for (const [number, statement] of lines) {
    const body = hex(statement);
    address += 4 + body.length + 1;
    bytes.push(address & 0xff, address >> 8, number & 0xff, number >> 8, ...body, 0);
  }
  bytes.push(0, 0, 0x1a);
  return Buffer.from(bytes);
}

// A guessing game with PC characters, jumps of every kind, constants and a
// WHILE loop, in the PC interpreter's tokens.
const kPcProgram = [
  [10, '8F 20 C9 CD 20 "GUESS" 20 CD BB'],                     // REM ╔═ GUESS ═╗
  [20, '4E E7 FF 85 28 FF 88 EB 0F 64 29 E9 12'],               // N=INT(RND*100)+1
  [30, '85 20 22 "YOUR GUESS" 22 3B 47'],                       // INPUT "YOUR GUESS";G
  [40, '8B 20 47 E7 4E 20 CD 20 0E 50 00'],                     // IF G=N THEN 80
  [50, '8B 20 47 E8 4E 20 CD 20 91 20 22 "HIGHER" 22 3A A1 20 91 20 22 "LOWER" 22'],
  [60, '89 20 0E 1E 00'],                                       // GOTO 30
  [80, '91 20 22 "RIGHT " 82 C8 CD BC 22 3A 8D 20 0E 64 00 3A 81'],  // PRINT "RIGHT é╚═╝"
  [100, '82 20 49 E7 12 20 CC 20 14 3A 91 20 49 3B 3A 83 20 49 3A 8E'],
  [110, '41 E7 1D 00 00 20 81 3A B1 E9 20 41 E8 13 3A 41 E7 41 EB 13 3A B2'],
  [120, '95 20 4E 20 89 20 0E 0A 00 2C 0E 1E 00 2C 0E E7 03'],  // ON N GOTO 10,30,999
  [130, '3A 8F D9 20 "THE END" 3A 89 20 0E 14 00'],             // ' THE END (and a GOTO)
];

// The same game in the tokens of CP/M's interpreter, whose program text
// starts at 0x61CA (and whose character set has no PC characters).
const kCpmProgram = [
  [10, '8F 20 "GUESS"'],
  [20, '4E F0 FF 85 28 FF 88 F4 0F 64 29 F2 12'],
  [30, '85 20 22 "YOUR GUESS" 22 3B 47'],
  [40, '8B 20 47 F0 4E 20 CF 20 0E 50 00'],
  [50, '8B 20 47 F1 4E 20 CF 20 91 20 22 "HIGHER" 22 3A A2 20 91 20 22 "LOWER" 22'],
  [60, '89 20 0E 1E 00'],
  [80, '91 20 22 "RIGHT" 22 3A 8D 20 0E 64 00 3A 81'],
  [100, '82 20 49 F0 12 20 CE 20 14 3A 91 20 49 3B 3A 83 20 49 3A 8E'],
  [110, '41 F0 1D 00 00 20 81 3A B4 20 41 F1 13 3A 41 F0 41 F4 13 3A B5'],
  [120, '95 20 4E 20 89 20 0E 0A 00 2C 0E 1E 00 2C 0E E7 03'],
];

// The keys of the protected save, read from their ends backwards.
const kKey13 = hex('9A F7 19 83 24 63 43 83 75 CD 8D 84 A9');
const kKey11 = hex('7C 88 59 74 E0 97 26 77 C4 1D 1E');

/// The protected save of a tokenised file (first byte 254): every byte
/// after the first encoded by its place, the closing Ctrl-Z as it is.
export function protect(tokenised) {
  const bytes = Buffer.from(tokenised);
  bytes[0] = 0xfe;
  const last = bytes[bytes.length - 1] === 0x1a ? bytes.length - 1 : bytes.length;
  for (let k = 0; k + 1 < last; ++k) {
    const a = 13 - (k % 13);
    const b = 11 - (k % 11);
    bytes[k + 1] = ((((bytes[k + 1] - a) & 0xff) ^ kKey13[a - 1] ^ kKey11[b - 1]) + b) & 0xff;
  }
  return bytes;
}

/// Writes every fixture into `dir`; gives their names. `repo` is the
/// repository's root, `generator` the bench's program generator.
export function makeFixtures(dir, repo, generator) {
  fs.mkdirSync(dir, { recursive: true });
  const write = (name, bytes) => {
    fs.writeFileSync(path.join(dir, name), bytes);
    return name;
  };
  const listings = fs.readdirSync(path.join(repo, 'tests/listings'))
    .filter((name) => name.endsWith('.bas')).sort()
    .map((name) => write(name, fs.readFileSync(path.join(repo, 'tests/listings', name))));
  const pc = tokenisedFile(kPcProgram, 0x0e00);
  // CP/M writes whole records of 128 bytes: stale memory after the end.
  const cpm = Buffer.concat([tokenisedFile(kCpmProgram, 0x61ca), Buffer.from(hex('8F "OLD" 00 1A 89'))]);
  let large = null;
  if (generator) {
    large = 'generated.bas';
    execFileSync(generator, [path.join(dir, large), '1', '7']);
  }
  return {
    listings,
    // A name with a PC character, as the file system gives it (UTF-8).
    accented: write('Café.bas', fs.readFileSync(path.join(repo, 'tests/listings', listings[0]))),
    pc: write('tokpc.bas', pc),
    protected: write('tokprot.bas', protect(pc)),
    cpm: write('tokcpm.bas', cpm),
    // Cut off inside the constant of a GOTO's line number.
    damaged: write('damaged.bas', pc.subarray(0, pc.indexOf(Buffer.from(hex('89 20 0E'))) + 4)),
    empty: write('empty.bas', Buffer.alloc(0)),
    // Labels that fill the label field: the statement follows at once.
    longLabels: write('long.bas', Buffer.from([
      '10000000 REM LABELS OF EIGHT DIGITS AND MORE',
      '10000010 IF X THEN 123456789 ELSE 10000000',
      '123456789 PRINT "X": GOSUB 10000010: GOTO 10000000',
      '',
    ].join('\r\n'))),
    large,
  };
}
