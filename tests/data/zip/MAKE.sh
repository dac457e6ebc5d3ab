#!/bin/sh
# Rebuilds the test data of the ZIP reader and its decoders. Run from this
# folder. Needs python3 (its zlib module), Info-ZIP zip and unzipsfx.
set -e
python3 make_deflate.py
