#!/bin/sh
# Makes the pictures, fonts, sounds and movies that the information readers
# are tested on. Run it in this folder; the files it makes are committed.
# Tools: ImageMagick, netpbm, giflib-tools (gifbuild), t1utils, gsfonts,
# fonts-dejavu-core with python3-fonttools (pyftsubset), sox, ffmpeg.
# FLI/FLC and MOD files have no tool here: the tests write them from the
# layout tables.
set -e
cd "$(dirname "$0")"

# --- source pictures (netpbm and ImageMagick) ---
convert -size 100x50 gradient:red-blue -depth 8 src_rgb.ppm
convert -size 100x50 gradient:gray0-gray100 -colorspace Gray -depth 8 src_grey.pgm

# --- GIF ---
# global colour table of 8 colours
convert -size 40x30 gradient:red-blue -colors 8 gif_global.gif
# an all-grey palette
convert src_grey.pgm -colors 16 gif_grey.gif
# no global table, the first image carries a local one
gifbuild gif_local.txt > gif_local.gif
# neither a global nor a local table (gifbuild writes no raster then)
gifbuild gif_none.txt > gif_none.gif

# --- BMP ---
convert src_rgb.ppm -monochrome BMP3:bmp_1bit.bmp
convert src_rgb.ppm -colors 200 -type palette BMP3:bmp_8bit.bmp
convert src_rgb.ppm -type truecolor BMP3:bmp_24bit.bmp
ppmtobmp -os2 -bpp 24 src_rgb.ppm > bmp_os2.bmp
convert src_rgb.ppm -alpha set -define bmp:format=bmp4 -type truecoloralpha BMP:bmp_32bit.bmp

# --- JPEG ---
convert src_rgb.ppm -quality 50 jpg_colour.jpg
convert src_grey.pgm -quality 50 jpg_grey.jpg
convert src_rgb.ppm -quality 50 -interlace Plane jpg_progressive.jpg

# --- PCX ---
ppmquant 200 src_rgb.ppm 2>/dev/null | ppmtopcx -8bit > pcx_8bit.pcx
ppmtopcx -8bit src_grey.pgm > pcx_grey8.pcx 2>/dev/null
# no tool here writes the grey palette type (2) into the header: set it in a
# copy of the 8-bit grey picture
cp pcx_grey8.pcx pcx_greytype.pcx
printf '\002' | dd of=pcx_greytype.pcx bs=1 seek=68 conv=notrunc 2>/dev/null
ppmtopcx -24bit src_rgb.ppm > pcx_24bit.pcx

# --- PNG ---
ppmquant 16 src_rgb.ppm 2>/dev/null | pnmtopng > png_palette4.png
convert src_rgb.ppm PNG24:png_rgb8.png
pnmtopng src_grey.pgm > png_grey8.png
convert src_grey.pgm -define png:bit-depth=16 PNG:png_grey16.png

# --- TGA ---
ppmtotga -rgb -norle src_rgb.ppm > tga_24bit.tga 2>/dev/null

# --- TIFF ---
# little-endian RGB (bits per sample given three times) and grey
pnmtotiff -truecolor src_rgb.ppm > tif_le_rgb.tif 2>/dev/null
convert src_grey.pgm -define tiff:endian=lsb tif_le_grey.tif
# big-endian grey and RGB
convert src_grey.pgm -define tiff:endian=msb tif_be_grey.tif
convert src_rgb.ppm -define tiff:endian=msb tif_be_rgb.tif

rm -f src_rgb.ppm src_grey.pgm

# what ImageMagick sees: the tests compare every width and height with it
# (gif_none.gif has no raster for it to read)
identify -format '%f %w %h\n' gif_global.gif gif_grey.gif gif_local.gif bmp_*.bmp jpg_*.jpg pcx_*.pcx png_*.png \
    tga_*.tga tif_*.tif > IDENTIFY.txt

# --- fonts ---
# a one-glyph Type 1 font assembled by t1utils, binary and ASCII; a GSF is
# the ASCII form (here with DOS line ends)
t1asm -b font_tiny.t1 font_tiny.pfb
t1asm -a font_tiny.t1 font_tiny.pfa
sed 's/$/\r/' font_tiny.pfa > font_tiny.gsf
# DejaVu Sans Bold cut down to one glyph: once with the Macintosh (platform 1)
# names, once with the Unicode names only
DEJAVU=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
/usr/bin/python3 -m fontTools.subset $DEJAVU --text=A --name-IDs='*' --name-languages='*' --name-legacy \
    --output-file=ttf_dejavu.ttf
/usr/bin/python3 -m fontTools.subset $DEJAVU --text=A --name-IDs='*' --name-languages='*' \
    --output-file=ttf_unicode_names.ttf

# --- sounds (sox) ---
sox -n -r 11025 -c 1 -b 8 -e unsigned-integer wav_mono11k.wav synth 0.5 sine 440
sox -n -r 11025 -c 2 -b 8 -e unsigned-integer wav_stereo11k.wav synth 0.5 sine 440
sox -n -r 44100 -c 2 -b 8 -e unsigned-integer wav_stereo44k.wav synth 0.2 sine 440
sox -n -r 44100 -c 1 -b 16 wav_mono44k16.wav synth 0.2 sine 440
sox -n -r 11025 -c 1 -e u-law wav_ulaw.wav synth 0.1 sine 440
# a 15-character annotation takes 16 bytes: the data begins at offset 40
sox -n -r 8000 -c 1 -e u-law --comment 'Fifteen chars!!' au_mono8k.au synth 0.5 sine 440
sox -n -r 22050 -c 2 -b 8 -e signed-integer au_stereo22k.au synth 0.25 sine 440
sox -n -r 11025 -c 1 -b 8 -e unsigned-integer voc_mono11k.voc synth 0.5 sine 440
sox -n -r 22050 -c 2 -b 8 -e unsigned-integer voc_stereo22k.voc synth 0.25 sine 440

# --- movies ---
ffmpeg -loglevel error -y -f lavfi -i color=c=black:size=352x240:rate=25 \
    -frames:v 1 -f mpeg1video mpg_352x240.mpg
