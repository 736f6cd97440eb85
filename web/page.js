"use strict";
// The page around the game: checks what the browser offers, keeps the save
// folder (settings, replays, edited stages) in IndexedDB, starts the game
// on the first click or key press (browsers allow sound only after one),
// sizes the picture by whole multiples, and moves replays in and out.

const SAVE = "/save";
const REPLAYS = SAVE + "/replay";
const MAX_DROPPED_REPLAY = 1 << 20;  // far above any replay the game writes

const canvas = document.getElementById("canvas");
const overlay = document.getElementById("overlay");
const overlayText = document.getElementById("overlay-text");
const messageLine = document.getElementById("message");
let started = false;
let storageWorks = true;

function say(text) { messageLine.textContent = text; }

// A tiny module with one SIMD instruction: WebAssembly.validate tells
// whether the browser runs the SIMD build.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
  65, 0, 253, 15, 253, 98, 11]);

function browserCanRun() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.validate !== "function")
    return "This browser has no WebAssembly: the game cannot run here.";
  if (!WebAssembly.validate(SIMD_PROBE))
    return "This browser's WebAssembly has no SIMD: the game needs a newer browser.";
  return "";
}

// --- Saves in IndexedDB -------------------------------------------------------

function storageLost(error) {
  storageWorks = false;
  say("Browser storage is unavailable (" + error + "): settings and replays last only until the page closes.");
}

function mountSaves() {
  FS.mkdir(SAVE);
  try {
    FS.mount(IDBFS, {}, SAVE);
  } catch (e) {
    storageLost(e);
    return;
  }
  addRunDependency("saves");
  FS.syncfs(true, (error) => {
    if (error) storageLost(error);
    removeRunDependency("saves");
  });
}

// The game has just finished writing a file: it goes to IndexedDB now, not
// at some later exit. Writes that come while one is on its way are sent
// together once it is done.
let syncing = false;
let syncAgain = false;
function saveWritten() {
  if (!storageWorks) return;
  if (syncing) { syncAgain = true; return; }
  syncing = true;
  FS.syncfs(false, (error) => {
    syncing = false;
    if (error) say("Could not save to browser storage (" + error + "); the last save stays in this page only.");
    else if (window.tovalineSaves !== undefined) window.tovalineSaves += 1;
    if (syncAgain) { syncAgain = false; saveWritten(); }
  });
}
window.tovalineSaves = 0;

// --- The game -----------------------------------------------------------------

var Module = {
  canvas: canvas,
  arguments: ["--data-dir", SAVE],
  preRun: [mountSaves, () => {
    // index.html?framelog: the frame schedule's log in the console (tests).
    if (new URLSearchParams(location.search).has("framelog")) ENV.TOVALINE_FRAME_LOG = "1";
  }],
  print: (text) => console.log(text),
  printErr: (text) => console.log(text),
  setStatus: (text) => { if (text && !started) overlayText.textContent = text; },
  onRuntimeInitialized: () => {
    overlayText.textContent = "Click or press a key to start";
    overlay.addEventListener("click", start);
    window.addEventListener("keydown", start);
  },
  onAbort: (what) => say("The game stopped: " + what),
  tovalineSaveWritten: saveWritten,
};

function start(event) {
  if (started) return;
  started = true;
  if (event) event.preventDefault();
  window.removeEventListener("keydown", start);
  overlay.classList.add("hidden");
  if (typeof AudioContext !== "function" && typeof webkitAudioContext !== "function")
    say("This browser has no Web Audio: the game plays without sound.");
  canvas.focus();
  window.tovalineStartedAt = performance.now();
  Module.callMain(Module.arguments);
}

// The game's own script is loaded only where it can run.
const problem = browserCanRun();
if (problem) {
  overlayText.textContent = problem;
} else {
  const script = document.createElement("script");
  script.src = "tovaline.js";
  script.async = true;
  script.onerror = () => { overlayText.textContent = "The game's files could not be loaded."; };
  document.body.appendChild(script);
}

// Keys the game reads must not scroll the page or move the focus.
const GAME_KEYS = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", " ", "Spacebar", "PageUp", "PageDown",
  "Home", "End", "Tab", "Backspace"]);
window.addEventListener("keydown", (e) => {
  if (started && GAME_KEYS.has(e.key) && !(e.target instanceof HTMLButtonElement)) e.preventDefault();
}, { capture: true });

// --- The picture: whole multiples of 640x480, black around ------------------

function fitCanvas() {
  const box = document.getElementById("stage").getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const scale = Math.max(1, Math.floor(Math.min(box.width * ratio / 640, box.height * ratio / 480)));
  canvas.style.width = (640 * scale / ratio) + "px";
  canvas.style.height = (480 * scale / ratio) + "px";
}
window.addEventListener("resize", fitCanvas);
document.addEventListener("fullscreenchange", fitCanvas);
fitCanvas();

document.getElementById("fullscreen").addEventListener("click", () => {
  document.body.requestFullscreen().catch((e) => say("Full screen refused: " + e.message));
  canvas.focus();
});

// --- Replays out and in -------------------------------------------------------

function replayNames() {
  try {
    return FS.readdir(REPLAYS).filter((n) => /\.rpy$/i.test(n)).sort();
  } catch (e) {
    return [];
  }
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type: type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function listReplays() {
  const list = document.getElementById("replay-list");
  list.textContent = "";
  const names = replayNames();
  if (names.length === 0) list.innerHTML = "<li>No replays saved yet</li>";
  for (const name of names) {
    const item = document.createElement("li");
    const link = document.createElement("a");
    link.href = "#";
    link.textContent = name;
    link.addEventListener("click", (e) => {
      e.preventDefault();
      download(name, FS.readFile(REPLAYS + "/" + name), "application/octet-stream");
    });
    item.appendChild(link);
    list.appendChild(item);
  }
}
document.getElementById("replays").addEventListener("toggle", listReplays);

// A zip of stored (uncompressed) files: every unzip tool reads it.
const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}
function zipStored(files) {
  const parts = [];
  const central = [];
  let offset = 0;
  const enc = new TextEncoder();
  for (const f of files) {
    const name = enc.encode(f.name);
    const crc = crc32(f.bytes);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 20, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, f.bytes.length, true);
    local.setUint32(22, f.bytes.length, true);
    local.setUint16(26, name.length, true);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 20, true);
    entry.setUint16(6, 20, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, f.bytes.length, true);
    entry.setUint32(24, f.bytes.length, true);
    entry.setUint16(28, name.length, true);
    entry.setUint32(42, offset, true);
    parts.push(local.buffer, name, f.bytes);
    central.push(entry.buffer, name);
    offset += 30 + name.length + f.bytes.length;
  }
  let size = 0;
  for (const c of central) size += c.byteLength;
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, end.buffer]);
}
document.getElementById("replays-all").addEventListener("click", () => {
  const names = replayNames();
  if (names.length === 0) { say("No replays saved yet."); return; }
  const files = names.map((n) => ({ name: "replay/" + n, bytes: FS.readFile(REPLAYS + "/" + n) }));
  download("tovaline-replays.zip", zipStored(files), "application/zip");
});

// A dropped replay goes into replay/ under a plain name of its own (never
// over a replay already there); the game checks its contents when it is
// played, as it checks every replay file.
function plainName(name) {
  const base = name.replace(/^.*[\\/]/, "").replace(/\.rpy$/i, "").replace(/[^A-Za-z0-9_-]/g, "_").slice(0, 40);
  return base || "dropped";
}
function freeName(base) {
  const taken = new Set(replayNames());
  let name = base + ".rpy";
  for (let n = 2; taken.has(name); n++) name = base + "-" + n + ".rpy";
  return name;
}
async function takeDroppedReplay(file) {
  if (!/\.rpy$/i.test(file.name)) { say(file.name + " is not a replay (.rpy) file."); return; }
  if (file.size === 0 || file.size > MAX_DROPPED_REPLAY) { say(file.name + " is not a replay the game wrote (size)."); return; }
  if (!started && typeof FS === "undefined") { say("Start the game first, then drop the replay."); return; }
  const bytes = new Uint8Array(await file.arrayBuffer());
  try {
    try { FS.mkdir(REPLAYS); } catch (e) { /* there already */ }
    const name = freeName(plainName(file.name));
    FS.writeFile(REPLAYS + "/" + name, bytes);
    saveWritten();
    say("Added " + name + ": choose it in time attack's replays.");
  } catch (e) {
    say("Could not add " + file.name + ": " + e);
  }
}
document.addEventListener("dragover", (e) => e.preventDefault());
document.addEventListener("drop", (e) => {
  e.preventDefault();
  for (const file of e.dataTransfer.files) takeDroppedReplay(file);
});
