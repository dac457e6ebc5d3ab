#!/usr/bin/env python3
# Raw deflate streams (no zlib header) made by zlib, for the inflate tests.
import zlib, sys

def raw(data, level=9, strategy=zlib.Z_DEFAULT_STRATEGY):
    c = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy)
    return c.compress(data) + c.flush()

short = open('texts/short.txt', 'rb').read()
long_ = open('texts/long.txt', 'rb').read()
open('deflate/fixed.bin', 'wb').write(raw(short, 9, zlib.Z_FIXED))
open('deflate/dynamic.bin', 'wb').write(raw(short))
open('deflate/long.bin', 'wb').write(raw(long_))
open('deflate/stored.bin', 'wb').write(raw(short, 0))
# Several blocks: a partial flush ends the first block with an empty
# fixed-code block, then the rest follows in further blocks.
c = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
parts = c.compress(short) + c.flush(zlib.Z_PARTIAL_FLUSH) + c.compress(short) + c.flush()
open('deflate/blocks.bin', 'wb').write(parts)
