#!/usr/bin/env python3
"""Serves the show's site folder on localhost with the cross-origin isolation
headers (COOP same-origin, COEP require-corp) that the threaded build needs.

    python3 web/serve.py SITE [PORT] [--no-isolation]

--no-isolation leaves the headers out, as a host that cannot send them would:
the page then runs the single-threaded build. PORT 0 takes a free port. The
address is printed on the first line of standard output."""
import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    isolation = True
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'})

    def end_headers(self):
        if self.isolation:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    if not args:
        sys.exit(__doc__)
    site = args[0]
    port = int(args[1]) if len(args) > 1 else 8036
    handler = functools.partial(SiteHandler, directory=site)
    SiteHandler.isolation = '--no-isolation' not in sys.argv
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    print(f'http://localhost:{server.server_address[1]}/', flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
