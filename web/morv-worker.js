// Converts in the background, so that a long program never freezes the page:
// runs MORV's WebAssembly build on the bytes the page sends, and turns the
// source and the listing into the HTML the page shows, with the labels and
// the jumps to them as links.
'use strict';

importScripts('morv.js');

let morv = null;
let pcCharacters = null; // the character each byte stands for on screen
let currentRun = null;   // what a console report counts lines against

const ready = MorvModule({
  onConsole: (bytes) => {
    if (currentRun) reportProgress(bytes);
  },
}).then((module) => {
  morv = module;
  pcCharacters = makeCharacterTable(module);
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

/// The bytes as the PC shows them, in pieces: one call with all of them
/// overflows the stack past some hundred kilobytes.
function pcText(bytes) {
  const pieces = [];
  const piece = 16384;
  for (let at = 0; at < bytes.length; at += piece) {
    const end = Math.min(at + piece, bytes.length);
    let text = '';
    for (let i = at; i < end; ++i) text += pcCharacters[bytes[i]];
    pieces.push(text);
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
  try {
    const exitCode = morv._MorvConvert(sourceAt, source.length, nameAt, switchesAt);
    return {
      exitCode,
      listingMade: morv._MorvListingMade() !== 0,
      resultNameBytes: cString(morv._MorvResultName()),
      listing: copyOut(morv._MorvListing(), morv._MorvListingSize()),
      console: copyOut(morv._MorvConsole(), morv._MorvConsoleSize()),
      decoded: copyOut(morv._MorvDecoded(), morv._MorvDecodedSize()),
    };
  } finally {
    morv._MorvRelease();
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

/// The lines of a text: CR LF, LF or CR ends one.
function splitLines(text) {
  const lines = text.split(/\r\n|\n|\r/);
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

function countLines(bytes) {
  let lines = 0;
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10 || bytes[i] === 13) ++lines;
  return Math.max(lines, 1);
}

/// The Labels section of a listing made with /L: for each label, where it
/// is reached from ("GOTO 70; THEN 40", "--no such line" at the end).
function readLabelRecord(listingText) {
  const record = new Map();
  const lines = splitLines(listingText);
  let at = lines.indexOf('Labels:');
  const start = lines.indexOf('Start:');
  if (at < 0 || (start >= 0 && at > start)) return record;
  for (++at; at < lines.length && lines[at] !== ''; ++at) {
    const match = /^\s+(L\S+)\s+(.*)$/.exec(lines[at]);
    if (match) record.set(match[1], match[2]);
  }
  return record;
}

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => escapes[c]);
}

const kLinesPerPiece = 2000;

/// The source's lines as HTML, in pieces of some thousand lines.
function sourceHtml(text) {
  const pieces = [];
  const lines = splitLines(text);
  for (let at = 0; at < lines.length; at += kLinesPerPiece) {
    pieces.push(lines.slice(at, at + kLinesPerPiece)
      .map((line) => `<div class="line">${escapeHtml(line) || ' '}</div>`).join(''));
  }
  return pieces;
}

/// Where a jump's targets stand in a listing line: after GOTO or GOSUB
/// (ON ... GOTO lists included), outside quotes, as MORV writes every jump.
const kJump = /\b(GOTO|GOSUB)((?:[ ,]*L\d+\b)+)/gi;

function isInQuotes(line, at, quote) {
  let count = 0;
  for (let i = 0; i < at; ++i) if (line[i] === quote) ++count;
  return count % 2 === 1;
}

function isComment(line) {
  return /^\s*(REM\b|'|\{|\/\*)/i.test(line.replace(/^L\d+/, ''));
}

/// The listing's lines as HTML: a label in the label field is an anchor
/// that tells where it is reached from, a jump to it a link.
function listingHtml(text, record, quote) {
  const lines = splitLines(text);
  const start = lines.indexOf('Start:');
  const labels = new Set();
  for (let i = start + 1; start >= 0 && i < lines.length; ++i) {
    const match = /^L\d+(?=[\t ]|$)/.exec(lines[i]);
    if (match) labels.add(match[0]);
  }
  const anchored = new Set();
  const linkTo = (label) => labels.has(label)
    ? `<a class="jump" href="#label-${label}" data-label="${label}">${label}</a>`
    : `<span class="jump missing" title="no such line">${label}</span>`;
  const rendered = lines.map((line, index) => {
    if (start < 0 || index <= start) return `<div class="line">${escapeHtml(line) || ' '}</div>`;
    let html = '';
    let rest = line;
    const field = /^L\d+(?=[\t ]|$)/.exec(line);
    if (field) {
      const label = field[0];
      const from = record.get(label);
      const title = from === undefined ? 'not reached by a jump' : `reached from ${from}`;
      const id = anchored.has(label) ? '' : ` id="label-${label}"`;
      anchored.add(label);
      html += `<span class="label"${id} data-label="${label}" title="${escapeHtml(title)}">${label}</span>`;
      rest = line.slice(label.length);
    }
    if (isComment(line)) {
      html += escapeHtml(rest);
    } else {
      let done = 0;
      kJump.lastIndex = 0;
      for (let m; (m = kJump.exec(rest)) !== null;) {
        if (isInQuotes(rest, m.index, quote)) continue;
        const listAt = m.index + m[1].length;
        html += escapeHtml(rest.slice(done, listAt));
        html += m[2].replace(/L\d+/g, linkTo);
        done = listAt + m[2].length;
      }
      html += escapeHtml(rest.slice(done));
    }
    return `<div class="line">${html || ' '}</div>`;
  });
  const pieces = [];
  for (let at = 0; at < rendered.length; at += kLinesPerPiece) {
    pieces.push(rendered.slice(at, at + kLinesPerPiece).join(''));
  }
  return pieces;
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
  const decoded = run.decoded.length > 0 ? run.decoded : null;
  let recordText = null;
  if (run.listingMade && needsRecord) {
    // The /L record of the same program, for the labels to show.
    currentRun = { ...currentRun, step: 2, pass: 1, lastCount: 0 };
    const withRecord = convert(source, request.name, `${request.switches} /L`);
    recordText = pcText(withRecord.listing);
  }
  currentRun = null;
  const listingText = hasSwitch(request.switches, 'U') ? utf8Text(run.listing) : pcText(run.listing);
  const record = readLabelRecord(recordText ?? listingText);
  const pascal = hasSwitch(request.switches, 'P');
  const result = {
    type: 'result',
    id: request.id,
    exitCode: run.exitCode,
    listingMade: run.listingMade,
    resultName: new TextDecoder('utf-8').decode(run.resultNameBytes),
    listing: run.listing,
    console: run.console,
    consoleText: pcText(run.console),
    decoded: decoded !== null,
    sourceHtml: sourceHtml(pcText(decoded ?? source)),
    listingHtml: run.listingMade ? listingHtml(listingText, record, pascal ? "'" : '"') : [],
    labels: record.size,
  };
  postMessage(result, [result.listing.buffer, result.console.buffer]);
};
