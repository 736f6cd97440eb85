"use strict";
// Plays the page in Debian's Chromium, headless, with real key events:
//   node browser_test.js SITE_DIR OUT_DIR LINUX_REPLAY_TOOL GAME_DIR SOURCE_DIR
// Checks that the page loads without a console error, the first-run
// question and the title come up, the keys register a save entry on the
// entry screen and start it into stage 1 with the HUD on screen, the
// game's frame meter reads sixty over ten seconds, a CONFIG setting lives
// through a reload and a browser restart, and a replay dropped on the page
// downloads again and plays on the Linux replay player with the line the
// golden run expects. Screenshots go to OUT_DIR; prints figures and a
// closing "N passed, N failed" line.
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const [siteDir, outDir, linuxReplay, gameDir, sourceDir] = process.argv.slice(2);
const linuxConfig = path.join(path.dirname(linuxReplay), "tovaline-config");
const PLAYER_REST_WORD = 60;

// The saved qkconfig.cfg as the game reads it (the file is scrambled
// afresh at every save): the Linux build's tovaline-config decodes it.
function configWords(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tovaline-config-"));
  try {
    fs.writeFileSync(path.join(dir, "qkconfig.cfg"), Buffer.from(bytes));
    return execFileSync(linuxConfig, ["print", dir]).toString().trim().split(" ").map(Number);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
const savedWords = async (page) => configWords(await page.evaluate(() => Array.from(FS.readFile("/save/qkconfig.cfg"))));
const savedRest = async (page) => (await savedWords(page))[PLAYER_REST_WORD];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let passed = 0, failed = 0;
function check(ok, what, detail) {
  if (ok) passed++;
  else failed++;
  console.log((ok ? "ok   " : "FAIL ") + what + (detail ? " (" + detail + ")" : ""));
}

// --- PNG screenshots to pixels (8-bit RGB or RGBA, as Chromium writes them)
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos);
    const type = buffer.toString("ascii", pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { width, height, pixels: out };
}
function pixel(img, x, y) {
  const i = (y * img.width + x) * 3;
  return [img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]];
}
// How many distinct colours a picture has (a blank canvas has one).
function colourCount(img) {
  const seen = new Set();
  for (let i = 0; i < img.pixels.length; i += 3 * 7) seen.add((img.pixels[i] << 16) | (img.pixels[i + 1] << 8) | img.pixels[i + 2]);
  return seen.size;
}

async function shot(page, name) {
  const canvas = await page.$("#canvas");
  const png = await canvas.screenshot({ type: "png" });
  fs.writeFileSync(path.join(outDir, name + ".png"), png);
  return decodePng(png);
}

async function press(page, key, holdMs = 100) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
  await sleep(250);
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
      { stdio: ["ignore", "pipe", "pipe"] });
    const onData = (chunk) => {
      const m = /port (\d+)/.exec(chunk.toString());
      if (m) resolve({ server, port: Number(m[1]) });
    };
    server.stdout.on("data", onData);
    server.stderr.on("data", () => {});
    server.on("exit", () => reject(new Error("the web server stopped")));
  });
}

const chromeArgs = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"];

async function openBrowser(profile) {
  return puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: "new", args: chromeArgs, userDataDir: profile,
    defaultViewport: { width: 800, height: 560 } });
}

// Opens the page and starts the game; resolves with the page, the console
// errors seen and the lines the game printed.
async function openGame(browser, url) {
  const page = await browser.newPage();
  const errors = [], lines = [];
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
    else lines.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  const opened = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.getElementById("overlay-text").textContent.startsWith("Click"),
    { timeout: 120000 });
  const readyMs = Date.now() - opened;
  const box = await (await page.$("#overlay")).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  return { page, errors, lines, opened, readyMs };
}

async function waitFor(test, timeoutMs, everyMs = 200) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (await test()) return true;
    await sleep(everyMs);
  }
  return false;
}

const QUESTION_BACKDROP = [16, 16, 32];
// The title menu: START GAME lit in its pale green at the top left.
function titleMenuUp(img) {
  let lit = 0;
  for (let y = 8; y < 36; y++)
    for (let x = 8; x < 200; x++) {
      const [r, g, b] = pixel(img, x, y);
      if (g > 200 && r < 200 && b < 230 && b > 120) lit++;
    }
  return lit > 150;
}
// The entry screen: a top menu (START GAME, REGIST NEU ENTRY, EXPURGATE
// ENTRY) over three entries. The cursor moves when a direction goes down,
// jump (Z) and attack (X) act when they come up. Creating an entry asks
// for a difficulty and then a name on a 7 x 4 letter grid (A-Z, a delete
// and an end mark), whose cursor starts on the end mark, bottom right.
const ENTRY_NAME_WORD = 16;         // the first entry's name letters
const ENTRY_NAME = [19, 14, 21, 0];  // T O V A
async function registerAndStart(page) {
  await press(page, "ArrowDown");   // REGIST NEU ENTRY
  await press(page, "KeyZ");        // into the entries, on the first
  await press(page, "KeyZ");        // a new entry: the difficulties
  await press(page, "KeyZ");        // the first one: the letter grid
  const letters = [["ArrowUp", "ArrowLeft"], ["ArrowRight", "ArrowRight"], ["ArrowDown"], ["ArrowDown"]];
  for (const moves of letters) {
    for (const key of moves) await press(page, key);
    await press(page, "KeyZ");
  }
  await press(page, "ArrowUp");     // back to the end mark and on it
  await press(page, "ArrowLeft");
  await shot(page, "06-entry-named");
  await press(page, "KeyZ");        // the name is done: back to the menu
  await press(page, "ArrowUp");     // START GAME
  await press(page, "KeyZ");        // into the entries, on the new one
  await press(page, "KeyZ");        // and play it
}
// The HUD at the top left: the LIFE, BOSS, REST and TIME labels in warm
// cream and orange lettering (x 4-48, y 4-68), the REST and TIME counters
// in pale blue beside them. Counts those pixels in a picture; the entry
// screen and the title have none there.
function hudPixels(img) {
  let labels = 0, digits = 0;
  for (let y = 4; y < 68; y++)
    for (let x = 4; x < 96; x++) {
      const [r, , b] = pixel(img, x, y);
      if (x < 48 && r > 200 && r - b > 60) labels++;
      if (x >= 48 && y >= 36 && b > 200 && b - r > 60) digits++;
    }
  return { labels, digits };
}
// Pixels of two pictures a second apart that differ (the stage runs).
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.pixels.length; i += 3)
    if (a.pixels[i] !== b.pixels[i] || a.pixels[i + 1] !== b.pixels[i + 1] || a.pixels[i + 2] !== b.pixels[i + 2]) n++;
  return n;
}
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const { server, port } = await serve(siteDir);
  const url = "http://127.0.0.1:" + port + "/index.html?framelog";
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tovaline-chromium-"));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "tovaline-downloads-"));
  let browser = await openBrowser(profile);
  try {
    // First visit: the first-run question, answered No (a window).
    let g = await openGame(browser, url);
    let question = await waitFor(async () => same(pixel(await shot(g.page, "01-question"), 2, 2), QUESTION_BACKDROP), 60000, 500);
    check(question, "the first-run question comes up on the first visit");
    await press(g.page, "ArrowRight");
    await press(g.page, "KeyZ");
    // The title menu, after the logo.
    let titleMs = -1;
    const title = await waitFor(async () => {
      const up = titleMenuUp(await shot(g.page, "02-title"));
      if (up && titleMs < 0) titleMs = Date.now() - g.opened;
      return up;
    }, 60000, 250);
    check(title, "the title shows", "page open to overlay " + g.readyMs + " ms, to title " + titleMs + " ms (with the question)");
    await sleep(1000);
    await shot(g.page, "02-title");

    // The frame meter over ten seconds on the title; the cursor moves now
    // and then, or the title would go over to a demo.
    const before = g.lines.length;
    for (let i = 0; i < 4; i++) {
      await sleep(2300);
      await press(g.page, "ArrowDown");
      await press(g.page, "ArrowUp");
    }
    const windows = g.lines.slice(before).map((l) => /last 60 in (\d+) ms/.exec(l)).filter((m) => m).map((m) => Number(m[1]));
    const tenWindows = windows.slice(-10);
    const fps = tenWindows.length === 10 ? 600 / (tenWindows.reduce((a, b) => a + b, 0) / 1000) : 0;
    check(fps >= 59.9 && fps <= 60.1, "the frame meter reads 59.90-60.10 over ten seconds", "measured " + fps.toFixed(3));
    const metrics = await g.page.metrics();
    const memory = await g.page.evaluate(() => ({ wasm: typeof HEAPU8 === "object" ? HEAPU8.length : 0 }));
    console.log("figure: JS heap used " + (metrics.JSHeapUsedSize / 1048576).toFixed(1) + " MiB, wasm memory " +
      (memory.wasm / 1048576).toFixed(1) + " MiB after the title");

    // CONFIG: PLAYER REST one step up, then EXIT (which saves).
    const savesBefore = await g.page.evaluate(() => window.tovalineSaves);
    const restBefore = await savedRest(g.page);
    for (let i = 0; i < 3; i++) await press(g.page, "ArrowDown");
    await press(g.page, "KeyZ");
    await sleep(1500);
    await shot(g.page, "03-config");
    await press(g.page, "ArrowDown");
    await press(g.page, "ArrowRight");
    await shot(g.page, "04-config-changed");
    await press(g.page, "KeyX");
    await press(g.page, "KeyZ");
    const saved = await waitFor(async () => (await g.page.evaluate(() => window.tovalineSaves)) > savesBefore, 10000);
    const restAfter = await savedRest(g.page);
    check(saved && restAfter === restBefore + 1, "CONFIG saves a changed setting (PLAYER REST) to IndexedDB",
      restBefore + " -> " + restAfter);
    fs.writeFileSync(path.join(outDir, "console-first-visit.txt"), g.lines.join("\n") + "\n");
    check(g.errors.length === 0, "no console error on the first visit", g.errors.join(" | "));
    await g.page.close();

    // Reload: no question, the changed setting is read back.
    g = await openGame(browser, url);
    await sleep(4000);
    const again = await savedRest(g.page);
    check(again === restAfter, "the setting survives a reload", "PLAYER REST " + again);
    const reloadTitle = await waitFor(async () => titleMenuUp(await shot(g.page, "05-reloaded")), 60000, 250);
    check(reloadTitle, "no first-run question on the second visit: straight to the title");

    // START GAME with real keys: the entry screen. A new entry is
    // registered there and started, which takes the game into stage 1.
    await press(g.page, "KeyZ");
    await sleep(1500);
    const entry = await shot(g.page, "06-entry");
    const savesBeforeEntry = await g.page.evaluate(() => window.tovalineSaves);
    await registerAndStart(g.page);
    const entrySaved = await waitFor(async () => (await g.page.evaluate(() => window.tovalineSaves)) > savesBeforeEntry, 10000);
    const words = await savedWords(g.page);
    const name = [0, 1, 2, 3, 4].map((k) => words[ENTRY_NAME_WORD + k]);
    check(entrySaved && name.join(",") === ENTRY_NAME.concat(-1).join(","),
      "an entry registered with the keys is saved with its name", "name letters " + name.join(","));
    // The stage opens with a sweep over a dimmed screen; the HUD stands
    // still after it while the clock and the stage move on.
    await sleep(6000);
    const stageBefore = g.lines.length;
    const stage = await shot(g.page, "07-stage1");
    await sleep(1000);
    const stageLater = await shot(g.page, "07-stage1-later");
    const hudEntry = hudPixels(entry), hud = hudPixels(stage), hudLater = hudPixels(stageLater);
    check(hudEntry.labels === 0 && hud.labels > 400 && hudLater.labels === hud.labels && hud.digits > 100 &&
      hudLater.digits > 100 && changed(stage, stageLater) > 0,
      "real keys take the game into stage 1 with the HUD on screen",
      "label pixels " + hudEntry.labels + " on the entry screen, " + hud.labels + " then " + hudLater.labels +
      " in the stage; counter pixels " + hud.digits + ", " + hudLater.digits + "; " + changed(stage, stageLater) +
      " pixels changed in a second");
    await sleep(4000);
    const stageWindows = g.lines.slice(stageBefore).map((l) => /last 60 in (\d+) ms/.exec(l)).filter((m) => m).map((m) => Number(m[1]));
    if (stageWindows.length > 0)
      console.log("figure: frame meter in stage 1 " + (60000 * stageWindows.length / stageWindows.reduce((a, b) => a + b, 0)).toFixed(3) +
        " over " + stageWindows.length + " seconds (no check: the title's ten seconds are the check)");

    // A replay dropped on the page comes back out through the download.
    const golden = path.join(sourceDir, "content/runs/stage00.rpy");
    const expect = /^expect (.*)$/m.exec(fs.readFileSync(path.join(sourceDir, "content/runs/stage00.expect"), "utf8"))[1];
    const client = await g.page.target().createCDPSession();
    await client.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    const input = await g.page.evaluateHandle(() => {
      const i = document.createElement("input");
      i.type = "file";
      i.id = "test-drop";
      document.body.appendChild(i);
      return i;
    });
    await input.uploadFile(golden);
    await g.page.evaluate(() => {
      const files = document.getElementById("test-drop").files;
      const data = new DataTransfer();
      data.items.add(files[0]);
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    await sleep(1000);
    await g.page.click("#replays summary");
    await sleep(300);
    await g.page.evaluate(() => {
      const link = [...document.querySelectorAll("#replay-list a")].find((a) => a.textContent === "stage00.rpy");
      if (link) link.click();
    });
    const got = await waitFor(() => fs.existsSync(path.join(downloads, "stage00.rpy")), 10000);
    let line = "";
    if (got) {
      try {
        line = execFileSync(linuxReplay, ["play", path.join(downloads, "stage00.rpy"), "--stage-file",
          path.join(sourceDir, "content/stages/stage00.txt"), "--game-dir", gameDir]).toString().trim();
      } catch (e) { line = String(e); }
    }
    check(line === expect, "a replay downloaded from the page verifies with the Linux replay player", line);
    check(g.errors.length === 0, "no console error on the second visit", g.errors.join(" | "));
    await browser.close();

    // A browser restart keeps the saves too.
    browser = await openBrowser(profile);
    g = await openGame(browser, url);
    await sleep(4000);
    const restarted = await savedRest(g.page);
    check(restarted === restAfter, "the setting survives a browser restart", "PLAYER REST " + restarted);
  } finally {
    await browser.close().catch(() => {});
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(downloads, { recursive: true, force: true });
  }
  console.log(passed + " passed, " + failed + " failed");
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.log("FAIL " + e.stack);
  console.log(passed + " passed, " + (failed + 1) + " failed");
  process.exit(1);
});
