#!/usr/bin/env python3
"""The web build against the native program: builds the site (scripts/web.sh,
its dependencies cached), serves it, drives headless Chromium over its
DevTools protocol and checks that

- a cross-origin isolated page runs the threaded build, one without the
  headers the single-threaded one;
- the canvas at moments of every scene at 640x480 equals the native
  program's --screenshot of them: byte-identical, or no channel more than one
  level off on at most 0.1 % of the pixels; and the web frames are identical
  at 1, 2 and 4 threads;
- the music plays: the first seconds have a level above about -30 dBFS in
  every window (as the native music test asks), and the show's clock moves
  with it.

    web_test.py PROGRAM SOURCE SCRATCH

PROGRAM is the native orvanel2, SOURCE the top of the repository (data/,
scripts/web.sh), SCRATCH a folder for the pictures. Ends with 77 (skipped)
when the web toolchain is not set up (scripts/web.sh --deps sets it up) unless
ORVANEL_WEB_TEST=1 asks for it, 0 when every check passes, 1 otherwise."""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

SKIP = 77
SIZE = (640, 480)
# Two moments in each scene window (the middles of its halves, as
# show/show_table.cpp's windowMoments gives them), and two titles over the
# gaps between the windows, where text edges meet the picture.
MOMENTS = [9500, 28500, 39500, 50250, 68750, 90250, 108750, 119500, 130250, 148750, 170250, 188750, 210750, 230250]
THREADS = [1, 2, 4]
SINGLE_MOMENTS = [28500, 130250]  # the single-threaded build, a smaller set
MUSIC_SECONDS = 4.0
MUSIC_MIN_MEAN_SQUARE = 1000.0  # 16-bit units: RMS above about -30 dBFS
MAX_DIFFERING_SHARE = 0.001


def import_websocket():
    """python3-websocket, also for a Python that is not Debian's own."""
    try:
        import websocket
    except ImportError:
        sys.path.append('/usr/lib/python3/dist-packages')
        import websocket
    return websocket


def say(text):
    print(text, flush=True)


# ---- PNG: the 8-bit RGB and RGBA pictures both sides write, as RGB rows.
def read_png(data):
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace != 0:
        raise ValueError(f'unsupported PNG (depth {depth}, colour type {color}, interlace {interlace})')
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    rgb = bytearray()
    for line in rows:
        if channels == 3:
            rgb += line
        else:
            rgb += bytes(b for i, b in enumerate(line) if i % 4 != 3)
    return width, height, bytes(rgb)


def compare(web, native):
    """(passes, differing pixels, largest difference) by the rule above."""
    if web[:2] != native[:2]:
        return False, -1, -1
    a, b = web[2], native[2]
    if a == b:
        return True, 0, 0
    differing, largest = 0, 0
    for p in range(0, len(a), 3):
        d = max(abs(a[p] - b[p]), abs(a[p + 1] - b[p + 1]), abs(a[p + 2] - b[p + 2]))
        if d:
            differing += 1
            largest = max(largest, d)
    pixels = len(a) // 3
    return largest <= 1 and differing <= MAX_DIFFERING_SHARE * pixels, differing, largest


# ---- Chromium over the DevTools protocol.
class Browser:
    FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--autoplay-policy=no-user-gesture-required', '--remote-debugging-port=0']

    def __init__(self, chromium):
        websocket = import_websocket()
        self.profile = tempfile.mkdtemp(prefix='orvanel-web-chromium-')
        self.process = subprocess.Popen([chromium, *self.FLAGS, f'--user-data-dir={self.profile}', 'about:blank'],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            port_file = os.path.join(self.profile, 'DevToolsActivePort')
            deadline = time.time() + 60
            while not os.path.exists(port_file) or not open(port_file).read().strip():
                if time.time() > deadline or self.process.poll() is not None:
                    raise RuntimeError('Chromium did not start its DevTools endpoint')
                time.sleep(0.1)
            port = open(port_file).read().split()[0]
            targets = json.loads(self.http(port, '/json/list'))
            page = next(t for t in targets if t['type'] == 'page')
            self.socket = websocket.create_connection(page['webSocketDebuggerUrl'], timeout=600)
            self.next_id = 0
            self.console = []
            self.call('Runtime.enable')
        except Exception:
            self.close()  # no Chromium left behind
            raise

    @staticmethod
    def http(port, path):
        for _ in range(100):
            try:
                with urllib.request.urlopen(f'http://127.0.0.1:{port}{path}', timeout=10) as answer:
                    return answer.read().decode()
            except OSError:
                time.sleep(0.1)
        raise RuntimeError(f'Chromium does not answer on port {port}')

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('method') == 'Runtime.consoleAPICalled':
                self.console.append(' '.join(str(a.get('value', '')) for a in message['params']['args']))
            elif message.get('method') == 'Runtime.exceptionThrown':
                details = message['params']['exceptionDetails']
                self.console.append('exception: ' + details.get('exception', {}).get('description', details['text']))
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise RuntimeError(f'{method}: {message["error"]}')
                return message['result']

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, awaitPromise=True, returnByValue=True)
        if 'exceptionDetails' in result:
            raise RuntimeError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def open(self, url):
        self.call('Page.navigate', url=url)
        deadline = time.time() + 120
        while not self.evaluate('window.orvanelReady === true'):
            if time.time() > deadline:
                raise RuntimeError(f'{url} did not load the show; console: {self.console[-5:]}')
            time.sleep(0.2)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


def serve(source, site, isolation):
    args = [sys.executable, os.path.join(source, 'web', 'serve.py'), site, '0']
    if not isolation:
        args.append('--no-isolation')
    server = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    return server, server.stdout.readline().strip()


def native_screenshot(program, source, ms, path):
    env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy')
    subprocess.run([program, '--screenshot', str(ms), path, '--resolution', f'{SIZE[0]}x{SIZE[1]}', '--threads', '1',
                    '--data', os.path.join(source, 'data')], check=True, env=env, stdout=subprocess.DEVNULL)
    with open(path, 'rb') as f:
        return read_png(f.read())


def web_frames(browser, threads, moments, scratch, label):
    if not browser.evaluate(f'orvanel.start({{width: {SIZE[0]}, height: {SIZE[1]}, threads: {threads}, paused: true}})'):
        raise RuntimeError(f'the show did not start ({label}); boxes: {browser.evaluate("orvanel.run.boxes")}')
    running = browser.evaluate('orvanel.run.threads')
    frames = {}
    for ms in moments:
        url = browser.evaluate(f'orvanel.frameAt({ms})')
        data = base64.b64decode(url.split(',', 1)[1])
        with open(os.path.join(scratch, f'web-{label}-{ms}.png'), 'wb') as f:
            f.write(data)
        frames[ms] = read_png(data)
    browser.evaluate('orvanel.end()')
    return running, frames


def toolchain_ready(source):
    prefix = os.environ.get('ORVANEL_WEB_CACHE', os.path.join(source, 'build-web', 'cache'))
    missing = [what for what, ok in [
        ('emcc', shutil.which('emcc')),
        ('chromium', shutil.which('chromium')),
        ('the libraries built with emcc', os.path.exists(os.path.join(prefix, 'prefix', '.built-libopenmpt'))),
    ] if not ok]
    try:
        import_websocket()
    except ImportError:
        missing.append('python3-websocket')
    return missing


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, source, scratch = (os.path.abspath(a) for a in sys.argv[1:])
    missing = toolchain_ready(source)
    if missing and os.environ.get('ORVANEL_WEB_TEST') != '1':
        say('Skipped: the web toolchain is not set up (missing: ' + ', '.join(missing) +
            '); scripts/test.sh --web or scripts/web.sh --deps sets it up')
        return SKIP
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    say('Building the site (scripts/web.sh)')
    subprocess.run([os.path.join(source, 'scripts', 'web.sh')], check=True, stdout=subprocess.DEVNULL)
    site = os.path.join(source, 'build-web', 'site')

    failures = []
    native = {}
    for ms in sorted(set(MOMENTS + SINGLE_MOMENTS)):
        native[ms] = native_screenshot(program, source, ms, os.path.join(scratch, f'native-{ms}.png'))

    def check_frames(frames, label):
        for ms, picture in frames.items():
            ok, differing, largest = compare(picture, native[ms])
            state = 'identical' if differing == 0 else f'{differing} pixels differ, by at most {largest}'
            say(f'  {label} {ms} ms: {state}{"" if ok else "  FAILS"}')
            if not ok:
                failures.append(f'{label} at {ms} ms: {state}')

    servers = []
    browser = Browser(os.environ.get('CHROMIUM', shutil.which('chromium')))
    try:
        server, url = serve(source, site, isolation=True)
        servers.append(server)
        browser.open(url)
        variant = browser.evaluate('orvanel.variant')
        info = browser.evaluate('document.getElementById("build-info").textContent')
        say(f'Isolated page: {variant} build ("{info}")')
        if variant != 'threaded' or 'Threaded build' not in info:
            failures.append(f'the isolated page runs the {variant} build ("{info}")')
        by_threads = {}
        for threads in THREADS:
            running, frames = web_frames(browser, threads, MOMENTS, scratch, f'threaded-{threads}')
            if running != threads:
                failures.append(f'{threads} threads asked, {running} ran')
            check_frames(frames, f'{threads} thread(s)')
            by_threads[threads] = frames
        for threads in THREADS[1:]:
            for ms in MOMENTS:
                if by_threads[threads][ms] != by_threads[1][ms]:
                    failures.append(f'at {ms} ms the picture of {threads} threads differs from one thread\'s')

        # The music: the first seconds, heard in every level window.
        browser.open(url)
        browser.evaluate('orvanel.start({width: 320, height: 240, threads: 2, music: true})')
        time.sleep(MUSIC_SECONDS)
        levels = browser.evaluate('orvanel.audio.levels')
        clock = browser.evaluate('orvanel.showMs()')
        browser.evaluate('orvanel.end()')
        say(f'Music: {len(levels)} level windows {[round(v) for v in levels]}, show clock at {clock:.0f} ms')
        heard = levels[1:]  # the first window holds the module's first notes
        if len(heard) < 3 or min(heard) < MUSIC_MIN_MEAN_SQUARE:
            failures.append(f'the music is not heard in every window: {levels}')
        if not 1000 * (MUSIC_SECONDS - 2) <= clock <= 1000 * (MUSIC_SECONDS + 1):
            failures.append(f'the show clock is at {clock:.0f} ms after {MUSIC_SECONDS} s of music')

        server, url = serve(source, site, isolation=False)
        servers.append(server)
        browser.open(url)
        variant = browser.evaluate('orvanel.variant')
        info = browser.evaluate('document.getElementById("build-info").textContent')
        say(f'Page without isolation: {variant} build ("{info}")')
        if variant != 'single' or 'Single-threaded build' not in info:
            failures.append(f'the page without isolation runs the {variant} build ("{info}")')
        running, frames = web_frames(browser, 1, SINGLE_MOMENTS, scratch, 'single')
        check_frames(frames, 'single-threaded')
    finally:
        browser.close()
        for server in servers:
            server.terminate()

    if failures:
        say('FAILED:\n  ' + '\n  '.join(failures))
        return 1
    say('The web build draws the native pictures, at every thread count, and plays the music')
    return 0


if __name__ == '__main__':
    sys.exit(main())
