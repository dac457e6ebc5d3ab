#pragma once

// Every reader of the extension table, each with the reader contract of
// indexing/reader.h. Each is defined by its own module; a reader not built
// yet answers "not this format" from indexing/stubs/.
int arcadd(const char* pattern, const char* name, int setting);
int arjadd(const char* pattern, const char* name, int setting);
int lzhadd(const char* pattern, const char* name, int setting);
int lbradd(const char* pattern, const char* name, int setting);
int zipadd(const char* pattern, const char* name, int setting);
int zooadd(const char* pattern, const char* name, int setting);
int hypadd(const char* pattern, const char* name, int setting);
int hapadd(const char* pattern, const char* name, int setting);
int raradd(const char* pattern, const char* name, int setting);
int gifadd(const char* pattern, const char* name, int setting);
int bmpadd(const char* pattern, const char* name, int setting);
int pcxadd(const char* pattern, const char* name, int setting);
int tifadd(const char* pattern, const char* name, int setting);
int jpgadd(const char* pattern, const char* name, int setting);
int pngadd(const char* pattern, const char* name, int setting);
int tgaadd(const char* pattern, const char* name, int setting);
int psfadd(const char* pattern, const char* name, int setting);
int ttfadd(const char* pattern, const char* name, int setting);
int auadd(const char* pattern, const char* name, int setting);
int modadd(const char* pattern, const char* name, int setting);
int vocadd(const char* pattern, const char* name, int setting);
int wavadd(const char* pattern, const char* name, int setting);
int fliadd(const char* pattern, const char* name, int setting);
int mpgadd(const char* pattern, const char* name, int setting);
