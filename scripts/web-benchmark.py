#!/usr/bin/env python3
"""The web build's frame times against the native program's, paired in the
same minutes: for each thread count, the benchmark page of the site
(index.html?benchmark) in headless Chromium, then the native --benchmark
with the same size, threads and frames; prints per scene the median frame
times, web/native, and the speed-up of each side from one thread to the
largest count.

    scripts/web-benchmark.py [--size WxH] [--frames N] [--threads 1,2]
                             [--program build/orvanel2]

Build the site first (scripts/web.sh)."""
import argparse
import csv
import io
import os
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, 'tests'))
import web_test  # noqa: E402  the test's Chromium driver and server


def medians(text):
    """{scene: median wall ms} from --format csv."""
    rows = csv.DictReader(io.StringIO(text.strip()))
    return {row['scene']: float(row['wall_median_ms']) for row in rows}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--size', default='640x480')
    parser.add_argument('--frames', type=int, default=20)
    parser.add_argument('--threads', default='1,2')
    parser.add_argument('--program', default=os.path.join(TOP, 'build', 'orvanel2'))
    args = parser.parse_args()
    counts = [int(t) for t in args.threads.split(',')]
    site = os.path.join(TOP, 'build-web', 'site')
    server, url = web_test.serve(TOP, site, isolation=True)
    try:
        browser = web_test.Browser(os.environ.get('CHROMIUM', 'chromium'))
    except Exception:
        server.terminate()
        raise
    web, native = {}, {}
    try:
        for threads in counts:
            page = f'{url}?benchmark&size={args.size}&threads={threads}&frames={args.frames}&format=csv'
            browser.open(page)
            deadline = time.time() + 1800
            while browser.evaluate('window.orvanelBenchmark === undefined'):
                if time.time() > deadline:
                    raise RuntimeError('the benchmark page did not finish')
                time.sleep(1)
            web[threads] = medians(browser.evaluate('window.orvanelBenchmark'))
            env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy')
            out = subprocess.run([args.program, '--benchmark', '--resolution', args.size, '--threads', str(threads),
                                  '--frames', str(args.frames), '--format', 'csv', '--data', os.path.join(TOP, 'data')],
                                 check=True, env=env, capture_output=True, text=True).stdout
            native[threads] = medians(out)
    finally:
        browser.close()
        server.terminate()

    scenes = list(native[counts[0]])
    head = f'{"scene":<18}' + ''.join(f'{f"web {t}T":>9}{f"nat {t}T":>9}{"ratio":>7}' for t in counts)
    if len(counts) > 1:
        head += f'{"web x" + str(counts[-1]):>9}{"nat x" + str(counts[-1]):>9}'
    print(f'median frame time in ms at {args.size}, {args.frames} frames per scene')
    print(head)
    for scene in scenes:
        line = f'{scene:<18}'
        for t in counts:
            w, n = web[t].get(scene, 0.0), native[t].get(scene, 0.0)
            line += f'{w:9.1f}{n:9.1f}{(w / n if n else 0):7.2f}'
        if len(counts) > 1:
            first, last = counts[0], counts[-1]
            line += f'{web[first][scene] / web[last][scene]:9.2f}{native[first][scene] / native[last][scene]:9.2f}'
        print(line)


if __name__ == '__main__':
    main()
