// The web build in headless Chromium with a phone's profile (390x844, touch, scale 3): it
// loads, reaches home, plays by touch, keeps its save across a reload, and has no console
// error. Prints the web figures as name=value lines. Exit 0 pass, 1 fail.
//   node web/test/browser_test.mjs BUILD_DIR [SHOT_DIR]
import puppeteer from 'puppeteer-core';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || 'build/web');
const shots = path.resolve(process.argv[3] || path.join(buildDir, 'screenshots'));
fs.mkdirSync(shots, { recursive: true });

function findChromium() {
  if (process.env.HOOPFALL_CHROMIUM) return process.env.HOOPFALL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch {}
  }
  throw new Error('no chromium on PATH (set HOOPFALL_CHROMIUM)');
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's own server, on a free loopback port.
const server = spawn(process.execPath, [path.join(here, '..', 'serve.mjs'), buildDir, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  server.stdout.on('data', (d) => {
    const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(d.toString());
    if (m) resolve(m[1]);
  });
  server.on('exit', () => reject(new Error('the page server stopped')));
});

const args = ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const userDir = fs.mkdtempSync('/tmp/hoopfall-chromium-');
const browser = await puppeteer.launch({ executablePath: findChromium(), args, userDataDir: userDir,
  headless: 'new' });
let code = 1;
try {
  const page = await browser.newPage();
  const consoleErrors = [];
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(String(e)));
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36',
  });

  const state = () => page.evaluate(() => window.hoopfall.state());
  async function waitFor(pred, what, ms = 60000) {
    const end = Date.now() + ms;
    for (;;) {
      try { const s = await state(); if (pred(s)) return s; } catch {}
      if (Date.now() > end) { check(false, `${what} (timed out)`); return null; }
      await sleep(100);
    }
  }
  async function tapButton(command) {
    const at = await page.evaluate((c) => window.hoopfall.button(c), command);
    check(!!at, `${command} is on screen`);
    if (at) await page.touchscreen.tap(at.x, at.y);
    await sleep(250);
  }
  async function load() {
    const t0 = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.hoopfall && window.hoopfall.ready(), { timeout: 60000 });
    return Date.now() - t0;
  }

  const firstLoadMs = await load();
  const firstFrameMs = await page.evaluate(() => window.hoopfall.firstFrameMs());
  let s = await waitFor((s) => s.popup === 1, 'home screen after loading');
  check(s && 'prefs' in s && 'GameManager.Score' in s, 'the state has the dump keys and the prefs');
  await page.screenshot({ path: path.join(shots, 'home.png') });

  // The day's reward changes the wallet; it must survive a reload.
  const coins0 = s ? s.prefs.Coins ?? 100 : 0;
  await tapButton('DailyBonusBarButton');
  await tapButton('DailyBonusButton');
  await tapButton('DailyReward0');
  s = await waitFor((s) => (s.prefs.Coins ?? 100) > coins0, 'the day-1 reward pays coins', 10000);
  await page.screenshot({ path: path.join(shots, 'daily.png') });
  await page.touchscreen.tap(195, 300);  // the prize panel closes on a tap
  await sleep(300);
  await tapButton('HomeButton');

  // Play: PLAY, TAP TO PLAY, then kick the ball by touch and see it move.
  await tapButton('PlayButton');
  await waitFor((s) => s.popup === 0, 'the play screen');
  await tapButton('TapToPlayButton');
  s = await waitFor((s) => s['GameManager.isGameStarted'] === 1, 'the run starts');
  const y0 = s ? s['ball.y'] : 0;
  await page.touchscreen.tap(195, 500);
  await sleep(400);
  s = await state();
  check(Math.abs(s['ball.y'] - y0) > 0.2, `a touch kicks the ball (y ${y0} -> ${s['ball.y']})`);
  await page.screenshot({ path: path.join(shots, 'run.png') });
  // Left alone the ball falls into an obstacle: the game over screen.
  s = await waitFor((s) => s.popup === 3, 'the game over screen', 40000);
  await sleep(800);
  await page.screenshot({ path: path.join(shots, 'gameover.png') });
  const frameMs = await page.evaluate(() => window.hoopfall.frameMs());
  const before = await state();
  await waitFor(() => true, 'state', 1000);
  await page.waitForFunction(() => !window.hoopfall.saving(), { timeout: 10000 });

  // Reload: the wallet and the best score are still there.
  await load();
  s = await waitFor((s) => s.popup === 1, 'home again after the reload');
  check(s && s.prefs.Coins === before.prefs.Coins, `coins kept across a reload (${before.prefs.Coins} -> ${s && s.prefs.Coins})`);
  check(s && (s.prefs.HighScore ?? 0) === (before.prefs.HighScore ?? 0), `best score kept across a reload (${before.prefs.HighScore ?? 0})`);

  // The shop and the wheel look right on a phone too.
  await tapButton('ShopButton');
  await sleep(600);
  await page.screenshot({ path: path.join(shots, 'shop.png') });
  await page.evaluate(() => history.back());  // the phone's back gesture is the back key
  await waitFor((s) => s.popup === 1, 'back from the shop by the back gesture', 5000);

  check(consoleErrors.length === 0, `no console error${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);

  const wasm = fs.readFileSync(path.join(buildDir, 'hoopfall.wasm'));
  const gzKb = zlib.gzipSync(wasm, { level: 9 }).length / 1024;
  console.log(`web_wasm_kb=${(wasm.length / 1024).toFixed(0)}`);
  console.log(`web_wasm_gz_kb=${gzKb.toFixed(0)}`);
  console.log(`web_page_load_ms=${firstLoadMs}`);
  console.log(`web_first_frame_ms=${firstFrameMs.toFixed(0)}`);
  console.log(`web_frame_ms_p50=${frameMs.toFixed(2)}`);
  code = failures.length === 0 ? 0 : 1;
  console.log(`${failures.length === 0 ? 'browser test passed' : 'browser test FAILED: ' + failures.join('; ')}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(userDir, { recursive: true, force: true });
}
process.exit(code);
