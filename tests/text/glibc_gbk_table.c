/* Writes glibc's code page 936 ("GBK") as a table, for the Windows build's
   comparison with Windows' own: built and run on the Linux side.
   Output, all little-endian 16-bit numbers:
   - for every lead byte 0x81-0xFE and trail byte 0x40-0xFE (0x7F included),
     the UTF-16 unit glibc reads the pair as, 0 when it refuses it;
   - for every code point U+0000-U+FFFF, the bytes glibc writes it as
     (lead << 8 | trail, or the one byte), 0 when it refuses it. */
#include <iconv.h>
#include <stdint.h>
#include <stdio.h>

static void put16(FILE* out, unsigned value)
{
    fputc((int)(value & 0xFF), out);
    fputc((int)(value >> 8), out);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: glibc_gbk_table OUTPUT\n");
        return 2;
    }
    iconv_t decode = iconv_open("UTF-16LE", "GBK");
    iconv_t encode = iconv_open("GBK", "UTF-16LE");
    FILE* out = fopen(argv[1], "wb");
    if (decode == (iconv_t)-1 || encode == (iconv_t)-1 || out == NULL) {
        fprintf(stderr, "glibc_gbk_table: no GBK converter or no output file\n");
        return 1;
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            char in[2] = {(char)lead, (char)trail};
            uint16_t unit = 0;
            char* inAt = in;
            size_t inLeft = 2;
            char* outAt = (char*)&unit;
            size_t outLeft = 2;
            if (iconv(decode, &inAt, &inLeft, &outAt, &outLeft) == (size_t)-1 || inLeft != 0 || outLeft != 0) {
                unit = 0;
            }
            iconv(decode, NULL, NULL, NULL, NULL);
            put16(out, unit);
        }
    }
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        char in[2] = {(char)(c & 0xFF), (char)(c >> 8)};
        unsigned char bytes[4] = {0};
        char* inAt = in;
        size_t inLeft = 2;
        char* outAt = (char*)bytes;
        size_t outLeft = sizeof bytes;
        unsigned value = 0;
        if (iconv(encode, &inAt, &inLeft, &outAt, &outLeft) != (size_t)-1 && inLeft == 0) {
            const size_t written = sizeof bytes - outLeft;
            value = written == 1 ? bytes[0] : written == 2 ? (unsigned)(bytes[0] << 8 | bytes[1]) : 0;
        }
        iconv(encode, NULL, NULL, NULL, NULL);
        put16(out, value);
    }
    iconv_close(decode);
    iconv_close(encode);
    return fclose(out) == 0 ? 0 : 1;
}
