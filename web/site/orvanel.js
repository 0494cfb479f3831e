// The page of the show: loads the threaded build when the page is
// cross-origin isolated (SharedArrayBuffer works) and the single-threaded one
// otherwise, shows the options, and runs the show: one frame per animation
// frame, the music through an AudioWorklet, the clock following the music.
// URL parameters: build=single|threaded forces a build; benchmark runs the
// desktop's --benchmark (size=WxH, threads=N, frames=N, format=csv).
// Everything stays inside this function: the module's script declares globals of its own.
(() => {
'use strict';

const SHOW_END_MS = 240000;  // show/show_table.h
const JUMP_MS = 10000;       // Page Down and Page Up
const SIZES = ['320x240', '512x384', '640x480', '800x600', '1024x768', '1152x864', '1280x1024',
               '1280x720', '1920x1080', '2560x1440', '3840x2160'];
const OPEN = { CLOSED: 0, OPENING: 1, OPEN: 2, FAILED: -1 };
const FRAME_READY = 2;
const AUDIO_AHEAD_S = 0.5;   // music handed to the worklet ahead of what it plays
const AUDIO_CHUNK = 4096;    // frames per chunk

const params = new URLSearchParams(location.search);
const isolated = self.crossOriginIsolated === true && typeof SharedArrayBuffer !== 'undefined';
const variant = params.get('build') || (isolated ? 'threaded' : 'single');
const cores = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 16));
const $ = (id) => document.getElementById(id);

// The module: emscripten's global Module, filled in before its script loads.
const ready = new Promise((resolve) => {
  window.Module = {
    // The show's thread, its tracing threads and the music's: started with the module.
    poolSize: Math.max(cores, Number(params.get('threads')) || 0) + 2,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: resolve,
    onAbort: (what) => showBox('Error', 'The show stopped: ' + what),
  };
});

// The module's memory now: it may have grown since the views were made
// (in the threaded build another thread may have grown it).
function heap() {
  return Module.wasmMemory ? Module.wasmMemory.buffer : Module.HEAPU8.buffer;
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = resolve;
    s.onerror = () => reject(new Error('cannot load ' + src));
    document.body.appendChild(s);
  });
}

// ---- Boxes: what a desktop run shows in a message box.
function showBox(caption, text) {
  const box = document.createElement('div');
  box.className = 'box';
  box.setAttribute('role', 'alert');
  const h = document.createElement('h3');
  h.textContent = caption;
  const p = document.createElement('div');
  p.textContent = text;
  const ok = document.createElement('button');
  ok.textContent = 'OK';
  ok.onclick = () => box.remove();
  box.append(h, p, ok);
  $('boxes').appendChild(box);
  run.boxes.push(caption + ': ' + text);
}

function takeBoxes() {
  for (;;) {
    const m = Module.UTF8ToString(Module._web_take_box());
    if (!m) return;
    const cut = m.indexOf('\n');
    showBox(m.slice(0, cut), m.slice(cut + 1));
  }
}

// ---- The run's state.
const run = {
  active: false,
  paused: false,
  music: false,
  startedAt: 0,      // performance.now() at show time baseMs (no music)
  baseMs: 0,         // show time where the clock or the music (re)started
  heldMs: 0,         // show time while paused
  presented: 0,      // frames presented
  firstPresentAt: 0,
  lastPresentAt: 0,
  lastFrameMs: -1,
  boxes: [],
  waiters: [],       // test hooks waiting for a frame
};

// ---- The music: an AudioWorklet fed from the track the wasm side renders.
const audio = {
  context: null,
  node: null,
  rate: 44100,
  generation: 0,
  fedFrom: 0,     // track frame of the current generation's first chunk
  fed: 0,         // frames handed over in this generation
  played: 0,      // frames the worklet reported played in this generation
  reportTime: 0,  // its currentTime then
  levels: [],     // mean square per window, 16-bit units
  gain: null,
  level: 100,     // the viewer's level, per cent (M, + and - as on the desktop)
  muted: false,
};

function applyLevel() {
  if (audio.gain) audio.gain.gain.value = audio.muted ? 0 : audio.level / 100;
}

async function startAudio() {
  if (!audio.context) {
    audio.context = new AudioContext({ sampleRate: Module._web_music_rate(), latencyHint: 'interactive' });
    await audio.context.audioWorklet.addModule('audio-worklet.js');
    audio.node = new AudioWorkletNode(audio.context, 'show-music-player', { outputChannelCount: [2] });
    audio.gain = audio.context.createGain();
    audio.node.connect(audio.gain).connect(audio.context.destination);
    audio.node.port.onmessage = (event) => {
      const m = event.data;
      if (m.generation !== audio.generation) return;
      audio.played = m.played;
      audio.reportTime = m.time;
      if (m.level !== undefined) audio.levels.push(m.level);
    };
  }
  audio.rate = Module._web_music_rate();
  if (audio.context.state !== 'running') await audio.context.resume();
}

// The music from show time ms on: what was queued is dropped.
function seekAudio(ms) {
  audio.generation++;
  audio.fedFrom = Math.floor(ms * audio.rate / 1000);
  audio.fed = 0;
  audio.played = 0;
  audio.reportTime = audio.context.currentTime;
  audio.node.port.postMessage({ flush: true, generation: audio.generation });
}

function feedAudio() {
  const length = Module._web_music_length();
  const want = audio.played + AUDIO_AHEAD_S * audio.rate;
  while (audio.fed < want) {
    const from = audio.fedFrom + audio.fed;
    if (from >= length) return;
    const frames = Math.min(AUDIO_CHUNK, length - from);
    Module._web_music_need(from + frames);
    if (Module._web_music_rendered() < from + frames) return;  // the music thread is not there yet
    const samples = new Int16Array(heap(), Module._web_music_track() + 4 * from, 2 * frames);
    const chunk = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; i++) chunk[i] = samples[i] / 32768;
    audio.node.port.postMessage({ chunk, generation: audio.generation }, [chunk.buffer]);
    audio.fed += frames;
  }
}

// ---- The show's clock: the music's when it plays, the wall clock otherwise.
function showMs() {
  if (run.paused) return run.heldMs;
  if (run.music) {
    const since = Math.max(0, audio.context.currentTime - audio.reportTime);
    const played = Math.min(audio.played + since * audio.rate, audio.fed);
    // What the worklet played reaches the ears after the output's latency.
    const latency = Math.min(audio.context.outputLatency || 0, played / audio.rate);
    return (audio.fedFrom + played) * 1000 / audio.rate - latency * 1000;
  }
  return run.baseMs + (performance.now() - run.startedAt);
}

// Show time ms, running or held (pause, resume and the jumps all come here).
function setClock(ms, paused) {
  ms = Math.max(0, Math.min(SHOW_END_MS, Math.round(ms)));
  run.paused = paused;
  run.heldMs = ms;
  run.baseMs = ms;
  run.startedAt = performance.now();
  if (run.music) {
    seekAudio(ms);
    if (!paused) feedAudio();
  }
}

// ---- The frame loop.
function present() {
  const w = Module._web_frame_width();
  const h = Module._web_frame_height();
  const canvas = $('screen');
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  const at = Module._web_frame_pixels();
  let bytes = new Uint8Array(heap(), at, w * h * 4);
  // A view of shared memory cannot back an ImageData: copy it.
  if (bytes.buffer instanceof ArrayBuffer === false) bytes = bytes.slice();
  canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, w * h * 4), w, h), 0, 0);
  const frameMs = Module._web_frame_ms();
  const over = Module._web_frame_over() === 1;
  Module._web_frame_presented();
  const now = performance.now();
  if (run.presented === 0) run.firstPresentAt = now;
  run.lastPresentAt = now;
  run.presented++;
  run.lastFrameMs = frameMs;
  run.waiters = run.waiters.filter((waiter) => !waiter(frameMs));
  return over;
}

function frame() {
  if (!run.active) return;
  takeBoxes();
  if (run.music && !run.paused) feedAudio();
  const ms = showMs();
  Module._web_set_clock(ms, run.paused ? 0 : 1);
  Module._web_draw();  // single-threaded: draws now; threaded: the show thread draws on
  if (Module._web_frame_state() === FRAME_READY && present()) {
    endRun();
    return;
  }
  requestAnimationFrame(frame);
}

// ---- Start and end.
function chosenOptions() {
  const size = $('size').value;
  const [w, h] = size === 'auto' ? [0, 0] : size.split('x').map(Number);
  return {
    auto: size === 'auto',
    width: w,
    height: h,
    threads: variant === 'threaded' ? Number($('threads').value) : 1,
    music: $('music').checked,
    fullscreen: $('fullscreen').checked,
  };
}

// Resolves with the show's state once it is no longer one of waitWhile
// (opening by default; closing waits while it is still open).
function waitForOpen(waitWhile = [OPEN.OPENING]) {
  return new Promise((resolve) => {
    const poll = () => {
      takeBoxes();
      const state = Module._web_open_state();
      if (waitWhile.includes(state)) setTimeout(poll, 20);
      else resolve(state);
    };
    poll();
  });
}

async function startRun(options) {
  $('start').disabled = true;
  $('status').textContent = options.auto ? 'Measuring this machine for Auto…' : 'Starting…';
  run.boxes = [];
  // The click that started the show is the gesture browsers want for sound and full screen.
  run.fullscreen = false;
  if (options.fullscreen && document.fullscreenEnabled) {
    document.documentElement.requestFullscreen().then(() => (run.fullscreen = true)).catch(() => {});
  }
  run.music = false;
  if (options.music) {
    try {
      await startAudio();
      run.music = Module._web_music_start() === 1;
    } catch (e) {
      showBox('Music', 'The browser cannot play the music (' + e.message + '); the show goes on without it.');
    }
  }
  const dpr = window.devicePixelRatio || 1;
  Module._web_open(options.width, options.height, options.auto ? 1 : 0, Math.round(screen.width * dpr),
                   Math.round(screen.height * dpr), options.threads);
  if (await waitForOpen() !== OPEN.OPEN) {
    $('status').textContent = 'The show could not start.';
    $('start').disabled = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    return false;
  }
  const autoText = Module.UTF8ToString(Module._web_auto_text());
  $('status').textContent = autoText;
  run.threads = Module._web_threads();
  $('build-info').textContent = (variant === 'threaded' ? 'Threaded build' : 'Single-threaded build') +
    `, ${run.threads} thread${run.threads === 1 ? '' : 's'} tracing` +
    (variant === 'threaded' ? ' (this page is cross-origin isolated).' : ' (this page is not cross-origin isolated).');
  $('form-page').hidden = true;
  $('stage').hidden = false;
  run.active = true;
  run.presented = 0;
  run.lastFrameMs = -1;
  setClock(options.startMs || 0, options.paused || false);
  Module._web_set_clock(showMs(), run.paused ? 0 : 1);
  requestAnimationFrame(frame);
  return true;
}

function endRun() {
  if (!run.active) return Promise.resolve();
  run.active = false;
  run.fullscreen = false;
  if (run.music) {
    seekAudio(0);  // what was queued is dropped: silence
    run.music = false;
  }
  Module._web_close();
  $('stage').hidden = true;
  $('form-page').hidden = false;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  return waitForOpen([OPEN.OPENING, OPEN.OPEN]).then(() => {
    const seconds = (run.lastPresentAt - run.firstPresentAt) / 1000;
    const fps = run.presented > 1 && seconds > 0 ? (run.presented - 1) / seconds : 0;
    const lines = [
      `${run.presented} frames shown, ${fps.toFixed(1)} frames per second in the page`,
      Module.UTF8ToString(Module._web_report()),
      `${variant} build, ${run.threads} thread${run.threads === 1 ? '' : 's'}`,
    ];
    $('figures-text').textContent = lines.filter(Boolean).join('\n');
    $('figures').hidden = false;
    $('start').disabled = false;
    $('start').focus();
  });
}

// ---- The keys of the desktop program.
// The scenes' own keys (display/keycodes.h), as the desktop's window events
// give them: arrows, F1, and letters by their capital's code with A and Q,
// Z and W swapped as the original program had them.
const SCENE_KEYS = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, F1: 112 };
const LETTER_SWAP = { a: 'q', q: 'a', z: 'w', w: 'z' };

function sceneKeyCode(event) {
  if (event.key in SCENE_KEYS) return SCENE_KEYS[event.key];
  const letter = event.key.length === 1 ? event.key.toLowerCase() : '';
  if (letter < 'a' || letter > 'z') return 0;
  return (LETTER_SWAP[letter] || letter).toUpperCase().charCodeAt(0);
}

document.addEventListener('keyup', (event) => {
  const code = run.active ? sceneKeyCode(event) : 0;
  if (code) Module._web_key(code, 0);
});

document.addEventListener('keydown', (event) => {
  if (!run.active) return;
  const code = sceneKeyCode(event);
  if (code) {
    Module._web_key(code, 1);
    event.preventDefault();
  }
  const ms = showMs();
  switch (event.key) {
    case ' ':
      setClock(ms, !run.paused);
      break;
    case 'PageDown':
      setClock(ms + JUMP_MS, run.paused);
      break;
    case 'PageUp':
      setClock(ms - JUMP_MS, run.paused);
      break;
    case 'Home':
      setClock(0, run.paused);
      break;
    case 'Escape':
      endRun();
      break;
    case 'm':
    case 'M':
      audio.muted = !audio.muted;
      applyLevel();
      break;
    case '+':
    case '=':
      audio.level = Math.min(100, audio.level + 10);
      applyLevel();
      break;
    case '-':
      audio.level = Math.max(0, audio.level - 10);
      applyLevel();
      break;
    default:
      return;
  }
  event.preventDefault();
});

// In full screen the browser keeps Escape to itself and leaves full screen:
// that ends the show, as Escape does.
document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement && run.active && run.fullscreen) endRun();
});

// ---- The benchmark page (?benchmark): the desktop's --benchmark table.
function runBenchmark() {
  const [w, h] = (params.get('size') || '640x480').split('x').map(Number);
  const threads = variant === 'threaded' ? Number(params.get('threads')) || cores : 1;
  const frames = Number(params.get('frames')) || 20;
  $('benchmark').hidden = false;
  $('benchmark-text').textContent = `Measuring at ${w}x${h} with ${threads} thread(s)…`;
  Module._web_benchmark(w, h, threads, frames, params.get('format') === 'csv' ? 1 : 0);
  return waitForOpen().then((state) => {
    const text = state === OPEN.FAILED ? 'The benchmark could not start.' : Module.UTF8ToString(Module._web_report());
    $('benchmark-text').textContent = text;
    window.orvanelBenchmark = text;
    return text;
  });
}

// ---- The form.
function fillForm() {
  const size = $('size');
  size.add(new Option('Auto', 'auto'));
  for (const s of SIZES) size.add(new Option(s, s));
  size.value = '640x480';
  const threads = $('threads');
  for (let n = 1; n <= cores; n++) threads.add(new Option(String(n), String(n)));
  threads.value = String(cores);
  if (variant !== 'threaded') $('threads-label').hidden = true;
  if (!document.fullscreenEnabled) $('fullscreen').checked = false;
  $('options').addEventListener('submit', (event) => {
    event.preventDefault();
    startRun(chosenOptions());
  });
}

// ---- What tests use (tests/web_test.py): start without the form, draw
// the frame at a moment and read the canvas, read the music's levels.
window.orvanel = {
  variant,
  isolated,
  run,
  audio,
  start: (options) => startRun(Object.assign({ auto: false, width: 640, height: 480, threads: 1,
                                               music: false, fullscreen: false }, options)),
  end: () => endRun(),
  // The frame at show time ms, the clock held there; the canvas as a data URL.
  frameAt: (ms) => new Promise((resolve) => {
    run.waiters.push((frameMs) => {
      if (frameMs !== ms) return false;
      resolve($('screen').toDataURL('image/png'));
      return true;
    });
    setClock(ms, true);
  }),
  showMs: () => showMs(),
  benchmark: () => runBenchmark(),
};

fillForm();
loadScript('orvanel2-data.js')
  .then(() => loadScript(`orvanel2-${variant}.js`))
  .then(() => ready)
  .then(() => {
    const threaded = Module._web_threaded() === 1;
    $('build-info').textContent = threaded
      ? `Threaded build: this page is cross-origin isolated; up to ${cores} tracing threads.`
      : 'Single-threaded build: this page is not cross-origin isolated, so one thread traces.';
    $('start').disabled = false;
    window.orvanelReady = true;
    if (params.has('benchmark')) runBenchmark();
  })
  .catch((e) => {
    $('build-info').textContent = 'The show could not load: ' + e.message;
    showBox('Error', 'The show could not load: ' + e.message);
  });
})();
