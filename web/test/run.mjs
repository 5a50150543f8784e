// The browser test: serves the built page on 127.0.0.1, drives it in
// Debian's Chromium (headless, through puppeteer-core), drops and chooses
// real files, sets the switches through the page's controls, saves the
// listing through its button, and compares every listing, console text and
// exit code with the native binary's for the same bytes and switches.
//
//   node run.mjs --dist DIR --morv BINARY --out DIR [--generator PROGRAM]
//
// MORV_WEB_EXTRA: more folders of programs (separated by ":"), each file
//   below them converted in every switch set; MORV_WEB_SAMPLE=N takes N of
//   each folder's files, spread over it.
// MORV_WEB_BREAK=switch|byte: serves a broken page (the /T control does
//   nothing, or the saved listing has a byte changed), which must fail.
// CHROMIUM: the browser (default: chromium on PATH, else /usr/bin/chromium).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { makeFixtures } from './fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
}
const dist = path.resolve(option('dist', path.join(repo, 'build-web/dist')));
const morv = path.resolve(option('morv', path.join(repo, 'build/morv')));
const out = path.resolve(option('out', path.join(repo, 'build-web/test')));
const generator = option('generator', null);

// Every dialect, each switch alone, and the combinations a porter uses.
const kAllSets = ['', '/B', '/C', '/P', '/T', '/L', '/S', '/U', '/B /T /L /U', '/P /T /L', '/C /T /U',
  '/S /L /U', '/S /T', '/C /S'];
const kLargeSets = ['', '/P /T /L', '/S /L /U'];

let passed = 0;
let failed = 0;
function report(ok, what, why = '') {
  if (ok) passed += 1;
  else failed += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !why ? '' : ': ' + why}`);
}

// ---------------------------------------------------------------- server

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };

/// Deliberate faults, for showing that the test catches a broken page: each
/// replaces a text of the page's script, which must be there.
const kBreaks = {
  switch: ['if (box.checked) text +=', "if (box.checked && box.value !== 'T') text +="],
  byte: ['new Blob([page.listing]', 'new Blob([page.listing.map((b, i) => (i === 99 ? b ^ 1 : b))]'],
};

function startServer() {
  const served = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    served.push(name);
    const file = path.join(dist, name);
    if (name.includes('/') || name.startsWith('.') || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    const fault = kBreaks[server.breakWith];
    if (fault && name === 'morv-page.js') {
      const text = body.toString('utf8');
      if (!text.includes(fault[0])) throw new Error(`the page's script has no '${fault[0]}' to break`);
      body = Buffer.from(text.replace(fault[0], fault[1]));
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store' });
    response.end(body);
  });
  server.served = served;
  server.breakWith = process.env.MORV_WEB_BREAK ?? '';
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---------------------------------------------------------------- native

/// The binary's run on `file` (a name in `dir`) with `switches`: its
/// console bytes, exit code and result file, when it wrote one.
function nativeRun(dir, file, switches) {
  for (const name of fs.readdirSync(dir)) if (/\.MRV$/i.test(name)) fs.rmSync(path.join(dir, name));
  const args = [file, ...switches.split(' ').filter(Boolean)];
  const run = spawnSync(morv, args, { cwd: dir, stdio: ['ignore', 'pipe', 'inherit'],
    maxBuffer: 1 << 30 });
  const results = fs.readdirSync(dir).filter((name) => /\.MRV$/i.test(name));
  return {
    exitCode: run.status,
    console: run.stdout,
    resultName: results[0] ?? null,
    listing: results.length ? fs.readFileSync(path.join(dir, results[0])) : null,
  };
}

// ---------------------------------------------------------------- browser

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const found = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
  return found || '/usr/bin/chromium';
}

async function launch(profile) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
    protocolTimeout: 300000, defaultViewport: { width: 1400, height: 900 } });
}

/// Downloads land in `dir` under their own ids; `take` waits for the next
/// one and gives its suggested name and bytes.
async function catchDownloads(browser, dir) {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true });
  const names = new Map();
  const waiting = [];
  const finished = [];
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state !== 'completed' && event.state !== 'canceled') return;
    const file = path.join(dir, event.guid);
    const done = { name: names.get(event.guid),
      bytes: event.state === 'completed' ? fs.readFileSync(file) : null };
    fs.rmSync(file, { force: true });
    if (waiting.length) waiting.shift()(done);
    else finished.push(done);
  });
  return {
    take: (seconds) => new Promise((resolve) => {
      if (finished.length) return resolve(finished.shift());
      const take = (done) => { clearTimeout(timer); resolve(done); };
      const timer = setTimeout(() => {
        waiting.splice(waiting.indexOf(take), 1);
        resolve(null);
      }, seconds * 1000);
      waiting.push(take);
    }),
  };
}

async function openPage(browser, server, requests) {
  const page = await browser.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => ['ready', 'done'].includes(document.body.dataset.state),
    { timeout: 30000 });
  return page;
}

/// Waits until the page shows the result of the last request it made.
async function settle(page, seconds) {
  await page.waitForFunction(() => document.body.dataset.state === 'done' &&
    document.body.dataset.shown === document.body.dataset.request, { timeout: seconds * 1000 });
}

/// Sets the page's controls to `switches` by clicking them, as a user would.
async function setSwitches(page, switches) {
  const wanted = new Set(switches.split(' ').filter(Boolean).map((s) => s[1]));
  const dialect = ['B', 'C', 'P'].find((d) => wanted.has(d)) ?? '';
  let clicked = 0;
  const radio = await page.$(`input[name="dialect"][value="${dialect}"]`);
  if (!(await radio.evaluate((box) => box.checked))) {
    await radio.click();
    clicked += 1;
  }
  for (const letter of ['T', 'L', 'S', 'U']) {
    const box = await page.$(`input[name="switch"][value="${letter}"]`);
    if ((await box.evaluate((b) => b.checked)) !== wanted.has(letter)) {
      await box.click();
      clicked += 1;
    }
  }
  return clicked;
}

/// Gives the page a file: through its file input, or dropped on it.
async function giveFile(page, file, how) {
  await dropOrChoose(page, file, how);
  await page.waitForFunction((name) => document.body.dataset.file === name, { timeout: 10000 },
    path.basename(file));
}

async function dropOrChoose(page, file, how) {
  if (how === 'input') {
    const input = await page.$('#file');
    await input.uploadFile(file);
    return;
  }
  const bytes = fs.readFileSync(file).toString('base64');
  await page.evaluate((name, base64) => {
    const raw = atob(base64);
    const data = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) data[i] = raw.charCodeAt(i);
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], name));
    for (const type of ['dragenter', 'dragover', 'drop']) {
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true,
        cancelable: true }));
    }
  }, path.basename(file), bytes);
}

function firstDifference(a, b) {
  const size = Math.min(a.length, b.length);
  for (let i = 0; i < size; ++i) {
    if (a[i] !== b[i]) return `differ at byte ${i} (page ${a[i]}, binary ${b[i]})`;
  }
  return `differ in length (page ${a.length}, binary ${b.length})`;
}

/// Saves the listing through the page's button. Chromium drops a download
/// that comes less than a tenth of a second after the previous one, on
/// average, however it was asked for: saves are spaced, and one that is
/// dropped all the same is asked for again a second later.
let lastSave = 0;
async function save(page, downloads, seconds) {
  for (let attempt = 0; attempt < 4; ++attempt) {
    const wait = attempt > 0 ? 1000 : lastSave + 150 - Date.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    lastSave = Date.now();
    await page.click('#save');
    const saved = await downloads.take(attempt === 3 ? seconds : 3);
    if (saved) return saved;
  }
  return null;
}

/// What the page shows and saves for the file and switches set now, against
/// the binary's run; the reasons it differs, none when it is the same.
async function compareWithBinary(page, downloads, dir, file, switches, seconds) {
  const expected = nativeRun(dir, file, switches);
  const shown = await page.evaluate(() => ({
    exitCode: window.morvLastRun.exitCode,
    console: Array.from(window.morvLastRun.console),
    listingMade: window.morvLastRun.listingMade,
    exitText: document.getElementById('exit-code').textContent,
    consoleText: document.getElementById('console').textContent,
    saveDisabled: document.getElementById('save').disabled,
  }));
  const faults = [];
  if (shown.exitCode !== expected.exitCode || shown.exitText !== `exit code ${expected.exitCode}`) {
    faults.push(`exit code ${shown.exitCode} (shown '${shown.exitText}'), binary ${expected.exitCode}`);
  }
  const pageConsole = Buffer.from(shown.console);
  if (!pageConsole.equals(expected.console)) faults.push(`console ${firstDifference(pageConsole, expected.console)}`);
  // The console as shown ends with the binary's last line (when it is plain ASCII).
  const lastLine = (text) => text.trimEnd().split('\n').pop().split('\r').pop();
  const nativeLast = lastLine(expected.console.toString('latin1'));
  if (/^[\x20-\x7e]*$/.test(nativeLast) && lastLine(shown.consoleText) !== nativeLast) {
    faults.push(`console shows '${lastLine(shown.consoleText)}', binary '${nativeLast}'`);
  }
  if (shown.listingMade !== (expected.listing !== null) || shown.saveDisabled === shown.listingMade) {
    faults.push(`listing made: page ${shown.listingMade} (save ${shown.saveDisabled ? 'off' : 'on'}), ` +
      `binary ${expected.listing !== null}`);
  } else if (expected.listing !== null) {
    const saved = await save(page, downloads, seconds);
    if (!saved) {
      faults.push('no download');
    } else {
      if (saved.name !== expected.resultName) faults.push(`saved as ${saved.name}, binary wrote ${expected.resultName}`);
      if (!saved.bytes) faults.push('the download did not complete');
      else if (!saved.bytes.equals(expected.listing)) faults.push(`saved listing ${firstDifference(saved.bytes, expected.listing)}`);
    }
  }
  return faults;
}

/// Converts `file` (in `dir`) through the page in each switch set and
/// checks each against the binary; one case a set.
async function runCases(page, downloads, dir, file, sets, how, seconds, label = file) {
  let first = true;
  for (const switches of sets) {
    const what = `${label} ${switches || '(no switch)'}${first ? ` [${how}]` : ''}`;
    try {
      await setSwitches(page, switches);
      if (first) await giveFile(page, path.join(dir, file), how);
      first = false;
      await settle(page, seconds);
      const faults = await compareWithBinary(page, downloads, dir, file, switches, seconds);
      report(faults.length === 0, what, faults.join('; '));
    } catch (error) {
      report(false, what, error.message);
    }
  }
}

/// Every file below `folder`, or `sample` of them spread over it.
function programsBelow(folder, sample) {
  const files = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile() && !/\.(tsv|md|MRV)$/i.test(entry.name)) files.push(full);
    }
  };
  walk(folder);
  files.sort();
  if (!sample || sample >= files.length) return files;
  return Array.from({ length: sample }, (_, i) => files[Math.floor((i * files.length) / sample)]);
}

// ---------------------------------------------------------------- tests

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morv-web-test-'));
  const fixtures = path.join(work, 'fixtures');
  const made = makeFixtures(fixtures, repo, generator);
  const downloadsDir = path.join(work, 'downloads');
  fs.mkdirSync(downloadsDir);

  const server = await startServer();
  const browser = await launch(path.join(work, 'profile'));
  const requests = [];
  try {
    const downloads = await catchDownloads(browser, downloadsDir);
    const page = await openPage(browser, server, requests);

    // The table: (file, switches), each through the real page.
    const table = [
      ...made.listings.map((file, i) => [file, kAllSets, i % 2 ? 'drop' : 'input']),
      [made.accented, ['', '/L /U'], 'input'],
      [made.pc, kAllSets, 'drop'],
      [made.cpm, kAllSets, 'input'],
      // The protected save of tokpc.bas (first byte 254).
      [made.protected, kAllSets, 'input'],
      [made.damaged, kAllSets, 'input'],
      [made.empty, ['', '/S /L /U'], 'drop'],
      [made.longLabels, ['', '/P /T', '/S /L'], 'input'],
    ];
    if (made.large) table.push([made.large, kLargeSets, 'input']);
    for (const [file, sets, how] of table) {
      await runCases(page, downloads, fixtures, file, sets, how, file === made.large ? 120 : 30);
    }

    // The links: a jump leads to its label, which tells where it is reached from.
    await testLinkClick(page, fixtures, made.longLabels);
    await testLinkClick(page, fixtures, made.listings[0]);
    await page.screenshot({ path: path.join(out, 'morv-page.png') });
    console.log(`screenshot: ${path.join(out, 'morv-page.png')}`);

    // A broken page must fail the comparison.
    if (!server.breakWith) await testBrokenPageFails(browser, server, downloads, fixtures, made.listings[0]);

    const extra = (process.env.MORV_WEB_EXTRA ?? '').split(':').filter(Boolean);
    const sample = Number(process.env.MORV_WEB_SAMPLE ?? 0);
    for (const folder of extra) {
      for (const program of programsBelow(folder, sample)) {
        // The binary takes a name with blanks as several words.
        const name = path.basename(program).replace(/ /g, '_');
        const dir = fs.mkdtempSync(path.join(work, 'extra-'));
        fs.copyFileSync(program, path.join(dir, name));
        await runCases(page, downloads, dir, name, kAllSets, 'input', 60, path.relative(folder, program));
        fs.rmSync(dir, { recursive: true });
      }
    }

    // Nothing but the page's own files was asked for.
    const origin = `http://127.0.0.1:${server.address().port}/`;
    const own = new Set(['', ...fs.readdirSync(dist)]);
    const strangers = requests.filter((url) => !url.startsWith('data:') &&
      !url.startsWith(`blob:${origin.slice(0, -1)}`) &&
      !(url.startsWith(origin) && own.has(url.slice(origin.length))));
    const unknown = server.served.filter((name) => !own.has(name) && name !== 'index.html');
    report(strangers.length === 0 && unknown.length === 0 && requests.some((url) => url.endsWith('/morv.wasm')),
      `the page asks for its own files only (${requests.length} requests)`,
      [...strangers, ...unknown].join(', ') || 'the wasm request was not seen');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

async function testLinkClick(page, dir, file) {
  const what = `a jump's link goes to its label and tells where it is reached from (${file})`;
  try {
    await setSwitches(page, '');
    await giveFile(page, path.join(dir, file), 'input');
    await settle(page, 30);
    const record = new Map();
    const labels = nativeRun(dir, file, '/L').listing.toString('latin1').split('\r\n');
    for (const line of labels.slice(labels.indexOf('Labels:') + 1)) {
      if (line === '') break;
      const [, label, from] = /^\s+(L\S+)\s+(.*)$/.exec(line);
      record.set(label, from);
    }
    // The last jump of the listing, so that its label must be scrolled to.
    await page.$eval('#listing', (pane) => { pane.scrollTop = pane.scrollHeight; });
    await page.waitForFunction(() => document.querySelector('#listing .line:last-child')
      ?.getBoundingClientRect().bottom <= document.getElementById('listing').getBoundingClientRect().bottom + 20);
    const jumps = await page.$$('#listing a.jump');
    const jump = jumps[jumps.length - 1];
    const label = await jump.evaluate((link) => link.dataset.label);
    await jump.click();
    const seen = await page.evaluate((name) => {
      const target = document.getElementById(`label-${name}`);
      const pane = document.getElementById('listing').getBoundingClientRect();
      const box = target.getBoundingClientRect();
      return {
        current: target.classList.contains('current'),
        visible: box.top >= pane.top && box.bottom <= pane.bottom,
        note: document.getElementById('label-note').textContent,
        hidden: document.getElementById('label-note').hidden,
        text: target.textContent,
        title: target.title,
      };
    }, label);
    const note = `${label}: reached from ${record.get(label)}.`;
    const faults = [];
    if (jumps.length === 0) faults.push('no jump links');
    if (!seen.current || !seen.visible || !label.startsWith(seen.text) || seen.text.length < Math.min(8, label.length) ||
        seen.title !== note.slice(0, -1)) faults.push(`label ${label} not shown (${JSON.stringify(seen)})`);
    if (seen.hidden || seen.note !== note) faults.push(`note '${seen.note}', expected '${note}'`);
    report(faults.length === 0, what, faults.join('; '));
  } catch (error) {
    report(false, what, error.message);
  }
}

async function testBrokenPageFails(browser, server, downloads, dir, file) {
  for (const [fault, switches] of [['switch', '/B /T'], ['byte', '/P']]) {
    const what = `a broken page (${fault}) fails the comparison`;
    server.breakWith = fault;
    const page = await openPage(browser, server, []);
    try {
      await setSwitches(page, switches);
      await giveFile(page, path.join(dir, file), 'input');
      await settle(page, 30);
      const faults = await compareWithBinary(page, downloads, dir, file, switches, 30);
      report(faults.length > 0, what, 'the comparison found nothing wrong');
    } catch (error) {
      report(false, what, error.message);
    } finally {
      server.breakWith = '';
      await page.close();
    }
  }
}

main().catch((error) => {
  console.log(`FAIL the test could not run: ${error.stack}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exitCode = 1;
});
