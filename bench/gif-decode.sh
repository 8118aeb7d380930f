#!/usr/bin/env bash
# Decoding every frame of the benchmark GIFs: our decoder (with the conversion
# to RGB) against giflib's DGifSlurp (colour indices only).
source "$(dirname "$0")/common.sh"
cmake --build "$BUILD" --target GifDecodeBench >/dev/null
args=()
for g in "${@:-small partial large long-tiny odd}"; do
  for name in $g; do args+=("$GIFS/$name.gif"); done
done
"$BUILD/bin/GifDecodeBench" "${args[@]}"
