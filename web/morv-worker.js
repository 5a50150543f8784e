// Converts in the background, so that a long program never freezes the page:
// runs MORV's WebAssembly build on the bytes the page sends, and makes the
// source and the listing into text the page can show a part of at a time:
// the characters, where each line starts and ends, and the labels.
'use strict';

importScripts('morv.js');

let morv = null;
let pcCharacters = null; // the character each byte stands for on screen
let pcCodes = null;      // the same, as UTF-16 code units
let currentRun = null;   // what a console report counts lines against

const ready = MorvModule({
  onConsole: (bytes) => {
    if (currentRun) reportProgress(bytes);
  },
}).then((module) => {
  morv = module;
  pcCharacters = makeCharacterTable(module);
  pcCodes = Uint16Array.from(pcCharacters, (c) => c.charCodeAt(0));
  postMessage({ type: 'ready' });
});

/// The text each byte shows as: ASCII as it is, 128 to 255 as the PC's
/// characters (MORV's own table), and the control codes other than TAB, LF
/// and CR as their pictures, so that they are seen rather than lost.
function makeCharacterTable(module) {
  const table = [];
  for (let code = 0; code < 256; ++code) {
    if (code >= 128) table.push(String.fromCharCode(module._MorvPcCharacter(code)));
    else if (code === 9 || code === 10 || code === 13) table.push(String.fromCharCode(code));
    else if (code < 32) table.push(String.fromCharCode(0x2400 + code));
    else if (code === 127) table.push('\u2421');
    else table.push(String.fromCharCode(code));
  }
  return table;
}

/// The bytes as the PC shows them, made a piece at a time: one call with
/// all of them overflows the stack past some hundred kilobytes.
function pcText(bytes) {
  const pieces = [];
  const units = new Uint16Array(8192);
  for (let at = 0; at < bytes.length; at += units.length) {
    const size = Math.min(units.length, bytes.length - at);
    for (let i = 0; i < size; ++i) units[i] = pcCodes[bytes[at + i]];
    pieces.push(String.fromCharCode.apply(null, size === units.length ? units : units.subarray(0, size)));
  }
  return pieces.join('');
}

/// A UTF-8 listing (/U) as text, its control codes shown as pictures.
function utf8Text(bytes) {
  return new TextDecoder('utf-8').decode(bytes).replace(
    /[\x00-\x08\x0B\x0C\x0E-\x1F\x7F]/g,
    (c) => pcCharacters[c.charCodeAt(0)]);
}

function copyOut(pointer, size) {
  return morv.HEAPU8.slice(pointer, pointer + size);
}

function inModule(bytes) {
  const pointer = morv._malloc(Math.max(bytes.length, 1));
  morv.HEAPU8.set(bytes, pointer);
  return pointer;
}

/// The name and the switches go in as UTF-8, as Linux names files: the
/// binary gets the same bytes for the same file.
function inModuleText(text) {
  const encoded = new TextEncoder().encode(text);
  const bytes = new Uint8Array(encoded.length + 1);
  bytes.set(encoded);
  return inModule(bytes);
}

/// One run of MORV: its exit code, listing and console, copied out.
function convert(source, name, switches) {
  const sourceAt = inModule(source);
  const nameAt = inModuleText(name);
  const switchesAt = inModuleText(switches);
  let run = 0;
  try {
    run = morv._MorvConvert(sourceAt, source.length, nameAt, switchesAt);
    return {
      exitCode: morv._MorvExitCode(run),
      listingMade: morv._MorvListingMade(run) !== 0,
      resultNameBytes: cString(morv._MorvResultName(run)),
      listing: copyOut(morv._MorvListing(run), morv._MorvListingSize(run)),
      console: copyOut(morv._MorvConsole(run), morv._MorvConsoleSize(run)),
      decoded: copyOut(morv._MorvDecoded(run), morv._MorvDecodedSize(run)),
    };
  } finally {
    if (run) morv._MorvRelease(run);
    morv._free(sourceAt);
    morv._free(nameAt);
    morv._free(switchesAt);
  }
}

function cString(pointer) {
  const heap = morv.HEAPU8;
  let end = pointer;
  while (heap[end] !== 0) ++end;
  return heap.slice(pointer, end);
}

/// The progress line: the console's last " count, Lnumber", its count
/// against the source's lines; a count that starts again is the next pass.
function reportProgress(bytes) {
  let text = '';
  for (const b of bytes) text += String.fromCharCode(b);
  const match = /\r (\d+), L([^\r\n]*)$/.exec(text);
  if (!match) return;
  const count = Number(match[1]);
  const run = currentRun;
  if (count < run.lastCount) run.pass += 1;
  run.lastCount = count;
  const now = Date.now();
  if (now - run.reportedAt < 50) return;
  run.reportedAt = now;
  const passes = run.passes;
  const done = Math.min(1, (run.pass - 1 + Math.min(1, count / run.lines)) / passes);
  postMessage({
    type: 'progress', id: run.id, step: run.step, pass: run.pass, passes,
    line: count, label: pcText(Uint8Array.from(match[2], (c) => c.charCodeAt(0))), done,
  });
}

/// Where each line of `text` starts and ends (CR LF, LF or CR ends one),
/// and how wide the widest is, a TAB taken as eight columns at most.
function indexLines(text) {
  const starts = [];
  const ends = [];
  let width = 0;
  let start = 0;
  let tabs = 0;
  for (let i = 0; i <= text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c === 9) ++tabs;
    if (i < text.length && c !== 10 && c !== 13) continue;
    if (i === text.length && start === i && starts.length > 0) break;
    starts.push(start);
    ends.push(i);
    width = Math.max(width, i - start + 7 * tabs);
    tabs = 0;
    if (c === 13 && text.charCodeAt(i + 1) === 10) ++i;
    start = i + 1;
  }
  return { text, starts: Uint32Array.from(starts), ends: Uint32Array.from(ends), width };
}

function lineOf(view, index) {
  return view.text.slice(view.starts[index], view.ends[index]);
}

function countLines(bytes) {
  let lines = 0;
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10 || bytes[i] === 13) ++lines;
  return Math.max(lines, 1);
}

function findLine(view, wanted, from = 0) {
  for (let i = from; i < view.starts.length; ++i) if (lineOf(view, i) === wanted) return i;
  return -1;
}

/// The Labels section of a listing made with /L: for each label, where it
/// is reached from ("GOTO 70; THEN 40", "--no such line" at the end).
function readLabelRecord(view) {
  const record = new Map();
  const start = findLine(view, 'Start:');
  let at = findLine(view, 'Labels:');
  if (at < 0 || (start >= 0 && at > start)) return record;
  for (++at; at < view.starts.length; ++at) {
    const line = lineOf(view, at);
    if (line === '') break;
    const match = /^\s+(L\S+)\s+(.*)$/.exec(line);
    if (match) record.set(match[1], match[2]);
  }
  return record;
}

/// The labels of a listing: for each line of the body with one in its
/// label field, the label, the line and where it is reached from. The
/// field holds eight characters: a longer label is cut there, and the
/// statement follows at once ("L1000000REM X" for L10000000). Such a label
/// is the next referenced line of the source, in the source's order (/S
/// drops some), whose label begins with those eight characters.
function findLabels(view, record, source) {
  const referenced = [];
  for (let i = 0; i < source.starts.length; ++i) {
    const number = /^\s*(\d+)/.exec(lineOf(source, i));
    if (number && record.has(`L${number[1]}`)) referenced.push(`L${number[1]}`);
  }
  let next = 0;
  const findNext = (test) => {
    for (let j = next; j < referenced.length && j < next + 10000; ++j) {
      if (test(referenced[j])) {
        next = j + 1;
        return referenced[j];
      }
    }
    return null;
  };
  const labels = [];
  for (let i = view.start + 1; view.start >= 0 && i < view.starts.length; ++i) {
    if (view.text.charCodeAt(view.starts[i]) !== 76) continue; // "L"
    const line = lineOf(view, i);
    const match = /^L\d+/.exec(line);
    if (!match) continue;
    let label = match[0];
    if (label.length < 8) {
      findNext((known) => known === label);
    } else {
      const field = label.slice(0, 8);
      label = findNext((known) => known.startsWith(field)) ?? label;
    }
    labels.push([label, i, record.get(label) ?? null]);
  }
  return labels;
}

function hasSwitch(switches, letter) {
  return switches.toUpperCase().includes(letter);
}

onmessage = async (event) => {
  const request = event.data;
  if (request.type !== 'convert') return;
  await ready;
  const source = new Uint8Array(request.source);
  const needsRecord = !hasSwitch(request.switches, 'L');
  currentRun = {
    id: request.id, step: 1, pass: 1, passes: 2, lastCount: 0, reportedAt: 0,
    lines: countLines(source),
  };
  const run = convert(source, request.name, request.switches);
  let record = null;
  if (run.listingMade && needsRecord) {
    // The /L record of the same program, for the labels to show.
    currentRun = { ...currentRun, step: 2, pass: 1, lastCount: 0 };
    record = readLabelRecord(indexLines(pcText(convert(source, request.name, `${request.switches} /L`).listing)));
  }
  currentRun = null;
  postMessage({ type: 'progress', id: request.id, preparing: true });
  const listing = indexLines(hasSwitch(request.switches, 'U') ? utf8Text(run.listing) : pcText(run.listing));
  listing.start = findLine(listing, 'Start:');
  const sourceView = indexLines(pcText(run.decoded.length > 0 ? run.decoded : source));
  listing.labels = findLabels(listing, record ?? readLabelRecord(listing), sourceView);
  listing.quote = hasSwitch(request.switches, 'P') ? "'" : '"';
  const result = {
    type: 'result',
    id: request.id,
    exitCode: run.exitCode,
    listingMade: run.listingMade,
    resultName: new TextDecoder('utf-8').decode(run.resultNameBytes),
    bytes: run.listing,
    console: run.console,
    consoleText: pcText(run.console),
    decoded: run.decoded.length > 0,
    source: sourceView,
    listing: run.listingMade ? listing : null,
  };
  postMessage(result, [result.bytes.buffer, result.console.buffer]);
};
