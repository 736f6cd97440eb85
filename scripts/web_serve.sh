#!/usr/bin/env bash
# Serves the browser build (build-web/site/, made by scripts/web.sh) on
# http://127.0.0.1:8000/ (or the port given) for playing it locally.
set -euo pipefail
site=$(cd "$(dirname "$0")/.." && pwd)/build-web/site
[ -f "$site/index.html" ] || { echo "web_serve.sh: no $site/index.html: run scripts/web.sh first" >&2; exit 1; }
port=${1:-8000}
echo "web_serve.sh: open http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
