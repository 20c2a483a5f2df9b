// The browser build, end to end, in headless Chromium: the menu is drawn, a
// click starts a game, a burst scores and is saved, and after a reload the
// menu offers Continue with the same level and score. A phone (touch, pixel
// ratio 3) continues that game by a tap; a landscape window shows the game
// in a portrait column. Sound must wait for the first tap, as browsers ask.
//
//   node tests/web/e2e.mjs SITE_DIR
//
// Every step is real: real clicks and touches through the browser, pictures
// from Chromium's own screenshots. The page's probe only says where buttons
// and pieces are and what the game holds.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build/web/game/site'));
const STEP_MS = 30000;

function findChromium() {
  if (process.env.GEMFALL_CHROMIUM) return process.env.GEMFALL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH (install Debian\'s chromium, or set GEMFALL_CHROMIUM)');
}

function log(line) {
  console.log(`web e2e: ${line}`);
}

async function probe(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(Module._gemfall_probe())));
}

// Waits until `test(probe)` gives a truthy value, and returns it.
async function until(page, what, test, ms = STEP_MS) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    const ready = await page.evaluate(() => !!(window.Module && Module.calledRun && Module._gemfall_probe));
    if (ready) {
      last = await probe(page);
      if (last.error) throw new Error(`the probe failed: ${last.error}`);
      const v = test(last);
      if (v) return v;
    }
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last && last.state).slice(0, 800)}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The level on screen, with its pieces in place and taking taps.
function playing(p) {
  const g = p.state.game;
  return g && p.state.panels.includes('IN_GAME') && p.boardIdle && !g.locked &&
    g.rows.some((row) => row.some((c) => c >= 0)) && g;
}

function pressable(handler) {
  return (p) => p.running && p.pressable.find((b) => b.handler === handler);
}

// A point in the canvas's CSS pixels, on the page.
async function onPage(page, at) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top };
  });
  return { x: box.left + at.x, y: box.top + at.y };
}

async function click(page, at) {
  const p = await onPage(page, at);
  await page.mouse.click(p.x, p.y);
}

// Where a button is once it has stopped moving (panels and buttons enter
// with animations), in the canvas's CSS pixels.
async function restingButton(page, handler) {
  let last = await until(page, `the button ${handler}`, pressable(handler));
  for (;;) {
    await new Promise((r) => setTimeout(r, 150));
    const now = await until(page, `the button ${handler}`, pressable(handler));
    if (Math.abs(now.x - last.x) < 0.5 && Math.abs(now.y - last.y) < 0.5) return now;
    last = now;
  }
}

// How many distinct colours a real screenshot of the page has, on a grid.
async function colours(page) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const seen = new Set();
    for (let y = 0; y < img.height; y += 7)
      for (let x = 0; x < img.width; x += 7) {
        const i = 4 * (y * img.width + x);
        seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      }
    return seen.size;
  }, shot);
}

async function audioState(page) {
  return page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
}

// The player's record as IndexedDB holds it (the save folder's copy there).
async function storedRecord(page) {
  const text = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/save/prefs.json');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
    };
  }));
  return text ? JSON.parse(JSON.parse(text).userData) : null;
}

async function storedScore(page, score) {
  const end = Date.now() + STEP_MS;
  for (;;) {
    const record = await storedRecord(page);
    if (record && record.score === score && !(await page.evaluate(() => Module.gemfallSaving()))) return record;
    if (Date.now() > end) throw new Error(`IndexedDB never held the score ${score}: ${JSON.stringify(record)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Puppeteer's evaluate counts as a user gesture, which wakes a page's sound by
// itself: on a page whose sound is under test, every call goes through the
// DevTools protocol without one.
async function withoutGestures(page) {
  const cdp = await page.target().createCDPSession();
  page.evaluate = async (fn, ...args) => {
    const reply = await cdp.send('Runtime.evaluate', {
      expression: `(${fn.toString()})(...${JSON.stringify(args)})`,
      awaitPromise: true, returnByValue: true, userGesture: false,
    });
    if (reply.exceptionDetails) throw new Error(`in the page: ${JSON.stringify(reply.exceptionDetails).slice(0, 400)}`);
    return reply.result.value;
  };
  return page;
}

// The sound's state once it has had up to two seconds to become `wanted`.
async function audioBecomes(page, wanted) {
  let state = await audioState(page);
  for (let i = 0; i < 20 && state !== wanted; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    state = await audioState(page);
  }
  return state;
}

// The page as a hidden or shown tab would see it (headless Chromium has no second window to hide it behind).
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function main() {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no built site at ${site} (run ./scripts/web.sh)`);
  const { server, url } = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gemfall-chromium-'));
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
    // A phone's rule: a page's sound stays asleep until the user acts on the page.
    '--autoplay-policy=document-user-activation-required',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir: profile, args });
  const problems = [];
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    // A failed load is reported below with its address.
    page.on('console', (m) => {
      if (m.type() === 'error' && !/^Failed to load resource/.test(m.text())) problems.push(`console: ${m.text()}`);
    });
    page.on('response', (r) => {
      if (r.status() >= 400) problems.push(`${r.status()} for ${r.url()}`);
    });
    await page.setViewport({ width: 540, height: 960 });

    // 1. The menu, drawn.
    const started = Date.now();
    await page.goto(url);
    await until(page, 'the first frame', (p) => p.running && p.state.frame >= 1);
    const firstFrameMs = await page.evaluate(() => performance.now());
    const start = await restingButton(page, 'OnClickBtnStart');
    const menuColours = await colours(page);
    log(`first frame ${Math.round(firstFrameMs)} ms after navigation (${Date.now() - started} ms here); ` +
        `the menu shows ${menuColours} colours`);
    assert.ok(menuColours > 200, `the menu looks blank: ${menuColours} colours`);
    const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
    assert.deepEqual(canvas, [540, 960], 'the canvas fills a portrait page at pixel ratio 1');
    // Headless Chromium lets any page play sound; a browser holds an
    // untouched page's sound asleep, as here, until the first tap or key.
    assert.notEqual(await audioState(page), 'none', 'the game opened its sound');
    await page.evaluate(() => Module.SDL2.audioContext.suspend());

    // 2. A click starts a game, and wakes the sound.
    await click(page, start);
    await until(page, 'the board', (p) => p.state.game && p.state.panels.includes('IN_GAME'));
    assert.equal(await audioState(page), 'running', 'the first tap resumes the sound');
    // A new player is shown the tutorial first: its hand is followed, click by click.
    let steps = 0;
    for (;;) {
      const p = await until(page, 'a tutorial step or the level at rest',
        (q) => q.state.game && q.boardIdle && (q.guideHand ||
          (!q.state.game.guide && !q.state.game.locked && q.largestGroup)) && q);
      if (!p.guideHand) break;
      await new Promise((r) => setTimeout(r, 300));  // the hand's own entrance
      const again = await probe(page);
      if (!again.guideHand) continue;
      await click(page, again.guideHand);
      assert.ok(++steps < 40, 'the tutorial ends');
    }
    const ready = await probe(page);
    const before = ready.state.game;
    log(`a click on Start opened level ${before.level}; the tutorial took ${steps} clicks ` +
        `(score ${before.score}, target ${before.target})`);
    const group = ready.largestGroup;

    // 3. A burst scores, and the move is saved.
    await click(page, group);
    const after = await until(page, 'the burst to score and settle',
      (p) => p.state.game && p.state.game.score > before.score && p.boardIdle && p.state.game);
    const record = await storedScore(page, after.score);
    log(`a click on a group scored ${after.score - before.score}; IndexedDB holds level ${record.gameLevel}, ` +
        `score ${record.score}`);

    // 4. A reload: Continue, with the same level and score.
    await page.reload();
    const cont = await restingButton(page, 'OnClickBtnContinue');
    await click(page, cont);
    const resumed = await until(page, 'the continued game', playing);
    assert.equal(resumed.level, after.level, 'the continued level');
    assert.equal(resumed.score, after.score, 'the continued score');
    log(`after a reload, Continue resumed level ${resumed.level} at score ${resumed.score}`);

    // 4b. A second tab waits while the first plays on, then takes over with the first's last save.
    const second = await browser.newPage();
    await second.setViewport({ width: 540, height: 960 });
    await second.goto(url);
    await second.waitForSelector('#gemfall-play-here', { timeout: STEP_MS });
    assert.equal(await second.evaluate(() => !!(window.Module && Module.calledRun)), false,
      'the second tab does not start a game of its own');
    await page.bringToFront();  // a tab in the background gets no frames
    const more = await until(page, 'a group on the continued board', (q) => q.boardIdle && q.largestGroup && q);
    await click(page, more.largestGroup);
    const further = await until(page, 'the first tab to score again',
      (q) => q.state.game && q.state.game.score > resumed.score && q.boardIdle && q.state.game);
    await storedScore(page, further.score);
    await second.bringToFront();
    await second.click('#gemfall-play-here');
    await page.waitForSelector('#gemfall-elsewhere', { timeout: STEP_MS });
    const taken = await restingButton(second, 'OnClickBtnContinue');
    await click(second, taken);
    const inSecond = await until(second, 'the game in the second tab', playing);
    assert.equal(inSecond.score, further.score, 'the second tab continues the first tab\'s last save');
    assert.equal((await storedRecord(second)).score, further.score, 'the stored record keeps the last score');
    log(`a second tab waited, then took over at score ${inSecond.score}, the first tab's last save`);
    await second.close();
    await page.close();

    // 5. A phone: touches, pixel ratio 3, the whole page; its sound wakes on the first touch.
    const phone = await withoutGestures(await browser.newPage());
    await phone.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await phone.goto(url);
    const phoneContinue = await restingButton(phone, 'OnClickBtnContinue');
    assert.deepEqual(await phone.evaluate(() => [canvas.width, canvas.height]), [1170, 2532],
      'the canvas has the phone\'s real pixels');
    assert.equal(await audioState(phone), 'suspended', 'an untouched phone page\'s sound is asleep');
    const p = await onPage(phone, phoneContinue);
    await phone.touchscreen.tap(p.x, p.y);
    const onPhone = await until(phone, 'the game by touch', playing);
    assert.equal(onPhone.score, inSecond.score, 'the phone continues the same game');
    assert.equal(await audioBecomes(phone, 'running'), 'running', 'the first touch wakes the sound');
    log('a phone (390 x 844 at 3x) continued the game by a touch, and its sound woke');
    // A hidden tab is silent; shown again, it plays on.
    await setHidden(phone, true);
    assert.equal(await audioBecomes(phone, 'suspended'), 'suspended', 'a hidden tab\'s sound sleeps');
    await setHidden(phone, false);
    assert.equal(await audioBecomes(phone, 'running'), 'running', 'a tab shown again plays on');
    log('hidden, the phone\'s sound slept; shown again, it played on');
    // Turned sideways and back: the pause button and the board stay on the canvas, which follows the page.
    for (const [w, h] of [[844, 390], [390, 844]]) {
      await phone.setViewport({ width: w, height: h, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const box = await phone.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { w: r.width, h: r.height, px: [canvas.width, canvas.height] };
      });
      const turned = await until(phone, `the game at ${w} x ${h}`, (q) => q.state.screen[0] === box.px[0] &&
        q.state.screen[1] === box.px[1] && q.boardIdle && q.largestGroup && q);
      const pause = turned.pressable.find((b) => b.handler === 'OnClickPause');
      assert.ok(pause, `the pause button is pressable at ${w} x ${h}`);
      for (const [what, at] of [['the pause button', pause], ['the largest group', turned.largestGroup]]) {
        assert.ok(at.x > 0 && at.x < box.w && at.y > 0 && at.y < box.h,
          `${what} at (${at.x}, ${at.y}) is on the ${box.w} x ${box.h} canvas at ${w} x ${h}`);
      }
    }
    log('turned sideways and back, the phone kept the pause button and the board on screen');
    await phone.close();

    // 6. A landscape window: a portrait column in the middle.
    const wide = await browser.newPage();
    await wide.setViewport({ width: 1280, height: 720 });
    await wide.goto(url);
    await until(wide, 'the menu in a landscape window', (q) => q.running && q.state.frame >= 1);
    const box = await wide.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [Math.round(r.left), Math.round(r.width), Math.round(r.height)];
    });
    assert.deepEqual(box, [438, 405, 720], 'a 9:16 column in the middle of a 1280 x 720 page');
    log('a landscape window shows a 405 x 720 column in the middle');
    await wide.close();

    // 7. Installable, and a second visit starts with the network gone.
    const app = await browser.newPage();
    await app.goto(url);
    await until(app, 'the menu, first visit', (q) => q.running && q.state.frame >= 1);
    const cdp = await app.target().createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest parses without errors');
    assert.ok(manifest.url.endsWith('manifest.webmanifest'), `the page links its manifest (${manifest.url})`);
    const installable = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installable.installabilityErrors, [], 'the browser can install the game');
    // Kept whole once the worker has installed; the next load is under it.
    await app.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await app.reload();
    await until(app, 'the menu, under the worker', (q) => q.running && q.state.frame >= 1);
    assert.ok(await app.evaluate(() => !!navigator.serviceWorker.controller), 'the worker serves the page');
    await app.setOfflineMode(true);
    await app.reload();
    await until(app, 'the menu, offline', (q) => q.running && q.state.frame >= 1);
    const offline = await restingButton(app, 'OnClickBtnStart');
    assert.ok(offline, 'offline, the menu is ready to play');
    await app.setOfflineMode(false);
    log('installable (no manifest or installability errors); an offline reload starts the game');
    await app.close();

    assert.deepEqual(problems, [], 'the page reported errors');
    log('passed');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web e2e: FAILED: ${e.stack || e}`);
  process.exit(1);
});
