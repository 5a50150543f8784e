// The page: takes a dropped or chosen program, has the worker convert it
// with the switches the controls set, shows the source, the console and the
// listing, follows the links from jumps to labels, and saves the listing.
'use strict';

const page = {
  worker: null,
  workerReady: false,
  busy: false,
  nextId: 0,
  runId: 0,
  file: null, // { name, bytes }
  filesTaken: 0,
  listing: null, // the bytes to save
  resultName: '',
  labels: new Map(), // label: { line, from } of its first line
  labelAtLine: new Map(), // line: the label in its label field
  currentLabel: null,
};

/// What the last run gave, for scripts that drive the page.
window.morvLastRun = null;

const $ = (id) => document.getElementById(id);

function setState(state) {
  document.body.dataset.state = state;
}

function showProgress(text, done) {
  $('progress-text').textContent = text;
  const bar = $('progress-bar');
  bar.hidden = done === undefined;
  if (done !== undefined) bar.value = done;
}

function startWorker() {
  page.worker = new Worker('morv-worker.js');
  page.workerReady = false;
  page.worker.onmessage = (event) => onWorkerMessage(event.data);
  page.worker.onerror = (event) => {
    setState('failed');
    showProgress(`The converter failed: ${event.message || 'it could not be loaded'}`);
  };
}

/// The switches as the controls set them, as typed after the name.
function switchesText() {
  let text = '';
  const dialect = document.querySelector('input[name="dialect"]:checked').value;
  if (dialect) text += `/${dialect}`;
  for (const box of document.querySelectorAll('input[name="switch"]')) {
    if (box.checked) text += ` /${box.value}`;
  }
  return text.trim();
}

/// Notes a new request: the result of any earlier one is no longer shown.
function request() {
  page.runId = ++page.nextId;
  document.body.dataset.request = String(page.runId);
  setState('converting');
}

function convert() {
  if (!page.file) return;
  if (page.busy) {
    // A newer request makes the running one pointless: start afresh.
    page.worker.terminate();
    startWorker();
  }
  page.busy = true;
  request();
  $('save').disabled = true;
  showProgress('Converting…', 0);
  const switches = switchesText();
  $('command').textContent = `morv ${page.file.name}${switches ? ' ' + switches : ''}`;
  page.worker.postMessage({
    type: 'convert',
    id: page.runId,
    source: page.file.bytes.slice().buffer,
    name: page.file.name,
    switches,
  });
}

function onWorkerMessage(message) {
  if (message.type === 'ready') {
    page.workerReady = true;
    if (!page.busy) {
      setState(page.file ? document.body.dataset.state : 'ready');
      if (!page.file) showProgress('Ready: drop a program or choose one.');
    }
    return;
  }
  if (message.id !== page.runId) return;
  if (message.type === 'progress' && message.preparing) {
    showProgress('Preparing the view…', 1);
  } else if (message.type === 'progress') {
    const step = message.step === 2 ? ', then its label record' : '';
    showProgress(`Converting${step}: pass ${message.pass} of ${message.passes}, ` +
      `line ${message.line.toLocaleString('en')}, L${message.label}`, message.done);
  } else if (message.type === 'result') {
    page.busy = false;
    showResult(message);
  }
}

/// The console as a terminal shows it: a CR goes back to the start of the
/// line, and what follows overwrites what was there.
function terminalText(text) {
  return text.split('\n').map((line) => {
    if (!line.includes('\r')) return line;
    let shown = '';
    for (const part of line.split('\r')) shown = part + shown.slice(part.length);
    return shown;
  }).join('\n');
}

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => escapes[c]);
}

/// A pane that shows a long text: only the lines in view (and some around
/// them) are made into elements, so that a listing of millions of lines
/// costs no more than a short one.
class TextPane {
  constructor(element) {
    this.element = element;
    this.spacer = document.createElement('div');
    this.spacer.className = 'spacer';
    this.window = document.createElement('div');
    this.window.className = 'window';
    this.spacer.appendChild(this.window);
    element.appendChild(this.spacer);
    this.view = null;
    element.addEventListener('scroll', () => this.render());
    new ResizeObserver(() => this.render(true)).observe(element);
  }

  /// Shows `view` (text, line starts and ends, width), each line made by
  /// `lineHtml(view, index)`.
  show(view, lineHtml) {
    this.view = view;
    this.lineHtml = lineHtml;
    this.lineHeight = lineHeight();
    this.spacer.style.height = `${view ? view.starts.length * this.lineHeight : 0}px`;
    this.spacer.style.width = `${view ? view.width + 1 : 0}ch`;
    this.element.scrollTop = 0;
    this.element.scrollLeft = 0;
    this.render(true);
  }

  render(always = false) {
    const view = this.view;
    if (!view) {
      this.window.textContent = '';
      return;
    }
    const margin = 40;
    const top = Math.floor(this.element.scrollTop / this.lineHeight);
    const first = Math.max(0, top - margin);
    const last = Math.min(view.starts.length,
      top + Math.ceil(this.element.clientHeight / this.lineHeight) + margin);
    if (!always && first === this.first && last === this.last) return;
    this.first = first;
    this.last = last;
    let html = '';
    for (let i = first; i < last; ++i) html += `<div class="line">${this.lineHtml(view, i) || ' '}</div>`;
    this.window.style.top = `${first * this.lineHeight}px`;
    this.window.innerHTML = html;
  }

  /// Scrolls line `index` to the middle of the pane.
  centre(index) {
    this.element.scrollTop = index * this.lineHeight - this.element.clientHeight / 2;
    this.render(true);
  }
}

/// The height of a line of text, as the style sheet makes it.
function lineHeight() {
  const probe = document.createElement('div');
  probe.className = 'line';
  probe.textContent = 'L';
  $('listing').appendChild(probe);
  const height = probe.getBoundingClientRect().height || 17;
  probe.remove();
  return height;
}

function lineOf(view, index) {
  return view.text.slice(view.starts[index], view.ends[index]);
}

function plainLine(view, index) {
  return escapeHtml(lineOf(view, index));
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
  return /^\s*(REM\b|'|\{|\/\*)/i.test(line);
}

/// A line of the listing: a label in the label field is an anchor that
/// tells where it is reached from, a jump to a label a link.
function listingLine(view, index) {
  const line = lineOf(view, index);
  if (view.start < 0 || index <= view.start) return escapeHtml(line);
  let html = '';
  let rest = line;
  const label = page.labelAtLine.get(index);
  if (label !== undefined) {
    const known = page.labels.get(label);
    const at = known && known.line === index;
    const title = `${label}: ${known?.from ? `reached from ${known.from}` : 'not reached by a jump'}`;
    const current = at && label === page.currentLabel ? ' current' : '';
    // The field shows eight characters of a longer label.
    const field = Math.min(label.length, 8);
    html += `<span class="label${current}"${at ? ` id="label-${label}"` : ''} data-label="${label}" ` +
      `title="${escapeHtml(title)}">${escapeHtml(line.slice(0, field))}</span>`;
    rest = line.slice(field);
  }
  if (isComment(rest)) return html + escapeHtml(rest);
  const linkTo = (label) => (page.labels.has(label)
    ? `<a class="jump" href="#label-${label}" data-label="${label}">${label}</a>`
    : `<span class="jump missing" title="no such line">${label}</span>`);
  let done = 0;
  kJump.lastIndex = 0;
  for (let m; (m = kJump.exec(rest)) !== null;) {
    if (isInQuotes(rest, m.index, view.quote)) continue;
    const listAt = m.index + m[1].length;
    html += escapeHtml(rest.slice(done, listAt)) + m[2].replace(/L\d+/g, linkTo);
    done = listAt + m[2].length;
  }
  return html + escapeHtml(rest.slice(done));
}

function showResult(result) {
  page.listing = result.listingMade ? result.bytes : null;
  page.resultName = result.resultName.slice(result.resultName.lastIndexOf('/') + 1);
  page.labels = new Map();
  page.currentLabel = null;
  page.labelAtLine = new Map();
  for (const [label, line, from] of result.listing?.labels ?? []) {
    page.labelAtLine.set(line, label);
    if (!page.labels.has(label)) page.labels.set(label, { line, from });
  }
  window.morvLastRun = {
    exitCode: result.exitCode,
    console: result.console,
    listingMade: result.listingMade,
    resultName: page.resultName,
  };
  $('console').textContent = terminalText(result.consoleText);
  // The last lines say how the run ended.
  $('console').scrollTop = $('console').scrollHeight;
  $('exit-code').textContent = `exit code ${result.exitCode}`;
  $('result-name').textContent = result.listingMade ? page.resultName : '(no listing written)';
  $('source-kind').textContent = result.decoded ? '(tokenised: its decoded listing)' : '';
  $('label-note').hidden = true;
  page.sourcePane.show(result.source, plainLine);
  page.listingPane.show(result.listing, listingLine);
  $('save').disabled = !result.listingMade;
  showProgress(result.listingMade
    ? `Converted: ${page.listing.length.toLocaleString('en')} bytes of listing, ` +
      `${result.listing.labels.length.toLocaleString('en')} labels.`
    : 'No listing: see the console.');
  setState('done');
  document.body.dataset.shown = String(result.id);
}

/// Takes the file to convert; the name goes to MORV as it is.
async function takeFile(file) {
  if (!file) return;
  document.body.dataset.file = file.name;
  request();
  const taken = ++page.filesTaken;
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (taken !== page.filesTaken) return; // another file came meanwhile
  page.file = { name: file.name, bytes };
  convert();
}

function save() {
  if (!page.listing) return;
  const url = URL.createObjectURL(new Blob([page.listing], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = page.resultName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

/// Goes to the label a jump leads to, and says where it is reached from.
function goToLabel(label) {
  const known = page.labels.get(label);
  if (!known) return;
  page.currentLabel = label;
  page.listingPane.centre(known.line);
  const note = $('label-note');
  note.textContent = `${label}: ${known.from ? `reached from ${known.from}` : 'not reached by a jump'}.`;
  note.hidden = false;
}

function setUp() {
  page.sourcePane = new TextPane($('source'));
  page.listingPane = new TextPane($('listing'));
  startWorker();
  $('file').addEventListener('change', (event) => takeFile(event.target.files[0]));
  $('controls').addEventListener('change', (event) => {
    if (event.target.id !== 'file') convert();
  });
  $('save').addEventListener('click', save);
  $('listing').addEventListener('click', (event) => {
    const link = event.target.closest('a.jump');
    if (!link) return;
    event.preventDefault();
    goToLabel(link.dataset.label);
  });
  $('listing').addEventListener('mouseover', (event) => {
    const label = event.target.closest('.label');
    if (!label) return;
    $('label-note').textContent = `${label.title}.`;
    $('label-note').hidden = false;
  });
  let depth = 0;
  document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    depth += 1;
    $('drop-hint').hidden = false;
  });
  document.addEventListener('dragleave', () => {
    depth = Math.max(0, depth - 1);
    if (depth === 0) $('drop-hint').hidden = true;
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    depth = 0;
    $('drop-hint').hidden = true;
    takeFile(event.dataTransfer.files[0]);
  });
}

setUp();
