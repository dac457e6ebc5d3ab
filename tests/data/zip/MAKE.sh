#!/bin/sh
# Rebuilds the test data of the ZIP reader and its decoders. Run from this
# folder. Needs python3 (for its zlib module and a few generated files),
# Info-ZIP zip, unzip (zipinfo) and unzipsfx. Times are UTC, so the DOS
# times stored match the listings below wherever they are read.
set -e
export TZ=UTC
here=$(pwd)

# Raw deflate streams made by zlib, and the texts they hold.
python3 make_deflate.py

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Members in folders, a directory entry, names that need cutting or
# upper-casing, member comments (zip -c) and an archive comment (zip -z).
mkdir -p docs src
printf 'hello\n' > docs/readme.txt
printf 'int main(void) { return 0; }\n' > src/main.c
printf 'a name longer than 8.3\n' > LONGNAME.TEXT
printf 'no extension\n' > notes
touch -t 202401151230.44 docs/readme.txt
touch -t 199912312359.58 src/main.c
touch -t 201006070809.10 LONGNAME.TEXT
touch -t 198001010000.00 notes
touch -t 202402020202.02 docs src
zip -q -r folders.zip docs src LONGNAME.TEXT notes
printf 'Read me first\nThe main program\n' | zip -q -c folders.zip docs/readme.txt src/main.c
printf 'Folders test archive\nsecond line\n' | zip -q -z folders.zip

# FILE_ID.DIZ deflated, beside a member with its own comment, under an
# archive comment.
cat > FILE_ID.DIZ <<'DIZ'
TOOLKIT 2.1 - a toolkit of small tools, small tools that do small things,
each small tool doing one small thing well.  Shareware from the toolkit
team; register the toolkit to get the toolkit manual.
DIZ
printf 'MZ pretend program\n' > tool.exe
touch -t 199503041516.18 FILE_ID.DIZ tool.exe
zip -q -9 fileid.zip FILE_ID.DIZ tool.exe
printf 'The tool itself\n' | zip -q -c fileid.zip tool.exe
printf 'Archive comment of the toolkit\n' | zip -q -z fileid.zip

# FILE_ID.DIZ stored, inside a folder.
mkdir -p pkg
cp FILE_ID.DIZ pkg/FILE_ID.DIZ
printf 'readme\n' > pkg/readme.txt
touch -t 199503041516.18 pkg/FILE_ID.DIZ pkg/readme.txt
zip -q -0 fileid_stored.zip pkg/readme.txt pkg/FILE_ID.DIZ

# A FILE_ID.DIZ far longer than a comment can hold.
mkdir -p long
cp "$here/texts/long.txt" long/FILE_ID.DIZ
touch -t 200001020304.06 long/FILE_ID.DIZ
(cd long && zip -q -9 ../fileid_long.zip FILE_ID.DIZ)

# Zip64 end records between the directory and the end record (zip -fz).
zip -q -fz zip64.zip docs/readme.txt src/main.c

# A self-extracting program: Debian's unzipsfx stub before an archive,
# offsets adjusted by zip -A; and a program with no archive in it.
cat /usr/bin/unzipsfx folders.zip > sfx.exe
zip -q -A sfx.exe
python3 -c "
import sys
data = b'MZ' + bytes((i * 7 + 3) % 251 for i in range(6000))
sys.stdout.buffer.write(data)" > plain.exe

# An archive comment too long for the end record to be found.
printf 'small\n' > small.txt
touch -t 201111111111.12 small.txt
zip -q bigcomment.zip small.txt
python3 -c "print('A very long archive comment line. ' * 150)" | zip -q -z bigcomment.zip

# A member comment longer than the text buffer, then another member
# (zip -c takes one short line; zipnote -w takes any length).
printf 'first\n' > first.txt
printf 'second\n' > second.txt
touch -t 201111111111.12 first.txt second.txt
zip -q longcomment.zip first.txt second.txt
{
    echo '@ first.txt'
    python3 -c "print(''.join('%04d comment text that goes on. ' % i for i in range(50)))"
    echo '@ (comment above this line)'
    echo '@ second.txt'
    echo 'Second comment'
    echo '@ (comment above this line)'
    echo '@ (zip file comment below this line)'
} > notes.txt
zipnote -w longcomment.zip < notes.txt

# Names made on Linux: the bytes of UTF-8 file names.
mkdir -p utf8
printf 'x\n' > "utf8/$(printf 'caf\303\251.txt')"
printf 'y\n' > "utf8/$(printf 'r\303\251sum\303\251 \342\202\254.doc')"
touch -t 201203040506.08 utf8/*
(cd utf8 && zip -q ../utf8names.zip *)

# A split set (zip -s) whose central directory starts on the first part
# and continues on the last one; FILE_ID.DIZ (stored) is on the first.
mkdir -p set
(cd set && python3 -c "
import random
r = random.Random(7)
for i in range(300):
    open('f%03d.dat' % i, 'w').write(''.join(r.choice('abcdefghijklmnopqrstuvwxyz0123456789') for _ in range(150)))
" && printf 'SPLIT set v1.0\nA set on two disks.\n' > FILE_ID.DIZ && touch -t 199801020304.06 * &&
 zip -q -0 -s 64k ../split.zip FILE_ID.DIZ f*.dat)

# Names that begin with a dot, as archives made on Unix hold them; one is
# a .ID in a folder.
mkdir -p dots/DIR
(cd dots && printf 'disk\n' > DIR/.ID && printf 'prof\n' > .profile && printf 'y\n' > .config.yml &&
 printf 'r\n' > README.TXT && touch -t 199903040506.08 DIR/.ID .profile .config.yml README.TXT &&
 zip -q -X ../dotnames.zip DIR/.ID .profile .config.yml README.TXT)

for f in folders.zip fileid.zip fileid_stored.zip fileid_long.zip sfx.exe plain.exe \
         bigcomment.zip longcomment.zip utf8names.zip zip64.zip split.z01 split.zip dotnames.zip; do
    cp "$f" "$here/$f"
done
cd "$here"
# What unzip itself lists: name, size, date and time of every entry.
for f in folders.zip fileid.zip fileid_stored.zip fileid_long.zip sfx.exe longcomment.zip zip64.zip; do
    unzip -Z -T "$f" > "$f.zipinfo"
done
