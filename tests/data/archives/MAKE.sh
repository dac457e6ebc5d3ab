#!/bin/sh
# Rebuilds the archives of this folder with Debian's arj (3.10) and
# jlha-utils (lha). Run from this folder; the member files are made afresh in
# a scratch directory so that names, sizes and times are always the same.
# Times are taken as UTC, which is what the archivers store as DOS local time.
set -eu
export TZ=UTC
here=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf 'hello world\n' > README.TXT
seq 1 2000 > NUMBERS.DAT
printf 'Archive comment line\n' > acmt.txt
printf 'Member comment\n' > mcmt.txt
touch -t 199403151230.20 README.TXT
touch -t 199512312359.58 NUMBERS.DAT

# ARJ with an archive comment and a comment on README.TXT.
rm -f "$here/COMMENT.ARJ"
arj a "$here/COMMENT.ARJ" -zacmt.txt README.TXT NUMBERS.DAT >/dev/null
arj c "$here/COMMENT.ARJ" README.TXT -jzmcmt.txt >/dev/null

# A three-part multi-volume set (10000 bytes is arj's smallest volume): BIG.DAT
# starts in MULTI.ARJ, fills MULTI.A01 and ends in MULTI.A02.
printf 'first\n' > A.TXT
seq 100000 102999 > BIG.DAT
printf 'last one\n' > Z.TXT
touch -t 200001020304.06 A.TXT BIG.DAT Z.TXT
rm -f "$here"/MULTI.*
arj a -m0 -v10000 -y "$here/MULTI.ARJ" A.TXT BIG.DAT Z.TXT >/dev/null

# With -a1 arj stores folders as entries of their own (file type 3).
mkdir -p tree/sub
printf 'in a folder\n' > tree/sub/INNER.TXT
touch -t 199806070809.10 tree/sub/INNER.TXT tree/sub tree
rm -f "$here/DIRS.ARJ"
arj a -r -a1 "$here/DIRS.ARJ" tree >/dev/null

# A self-extracting program as DOS made them: a program stub with the archive
# appended. The stub holds the bytes 60 EA twice, once with a header size
# whose CRC does not match and once with a size above 2600.
{
    printf 'MZ'
    head -c 700 /dev/zero | tr '\0' 'x'
    printf '\140\352\040\000'
    head -c 300 /dev/zero | tr '\0' 'y'
    printf '\140\352\377\377'
    head -c 200 /dev/zero
} > stub.bin
cat stub.bin "$here/COMMENT.ARJ" > "$here/ARJSFX.EXE"

# LZH in header levels 0, 1 and 2, with a folder (stored by lha as a member
# of method -lhd-) holding a member.
mkdir docs
printf 'hello lzh\n' > README.TXT
seq 1 500 > docs/Numbers.dat
touch -t 199403151230.20 README.TXT
touch -t 199512312359.58 docs/Numbers.dat docs
for level in 0 1 2; do
    rm -f "$here/LEVEL$level.LZH"
    lha a$level "$here/LEVEL$level.LZH" README.TXT docs >/dev/null 2>&1
done

# A self-extracting LZH: a stub (without the text -lh) and a level-1 archive.
{
    printf 'MZ'
    head -c 1500 /dev/zero | tr '\0' 'z'
} > lzhstub.bin
cat lzhstub.bin "$here/LEVEL1.LZH" > "$here/LZHSFX.EXE"
