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
  listing: null,
  resultName: '',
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
  if (message.type === 'progress') {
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

/// Puts the pieces of HTML into `element` a few at a time, so that a long
/// listing never holds the page up; `then` runs when the last is in.
function fill(element, pieces, run, then) {
  element.textContent = '';
  let at = 0;
  const step = () => {
    if (run !== page.runId) return;
    const until = performance.now() + 25;
    while (at < pieces.length && performance.now() < until) {
      element.insertAdjacentHTML('beforeend', pieces[at++]);
    }
    if (at < pieces.length) setTimeout(step, 0);
    else then();
  };
  step();
}

function showResult(result) {
  page.listing = result.listingMade ? result.listing : null;
  page.resultName = result.resultName.slice(result.resultName.lastIndexOf('/') + 1);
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
  setState('rendering');
  showProgress('Showing the listing…');
  const run = page.runId;
  let waiting = 2;
  const done = () => {
    if (--waiting > 0) return;
    $('save').disabled = !result.listingMade;
    showProgress(result.listingMade
      ? `Converted: ${page.listing.length.toLocaleString('en')} bytes of listing, ` +
        `${result.labels.toLocaleString('en')} labels reached by jumps.`
      : 'No listing: see the console.');
    setState('done');
    document.body.dataset.shown = String(run);
  };
  fill($('source'), result.sourceHtml, run, done);
  fill($('listing'), result.listingHtml, run, done);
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
  const target = document.getElementById(`label-${label}`);
  if (!target) return;
  for (const old of document.querySelectorAll('.label.current')) old.classList.remove('current');
  target.classList.add('current');
  target.scrollIntoView({ block: 'center' });
  const note = $('label-note');
  note.textContent = `${label}: ${target.title}.`;
  note.hidden = false;
}

function setUp() {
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
    $('label-note').textContent = `${label.dataset.label}: ${label.title}.`;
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
