// The door to the handheld: screen memory, BIOS and DOS interrupts, I/O ports,
// far calls into resident programs, DOS files, directory search and heaps.
// The program reaches the machine through these calls and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A real-mode far pointer.
struct FarPtr {
  uint16_t seg;
  uint16_t off;
};

// Registers handed to and returned by a software interrupt.
struct DosRegs {
  uint16_t ax, bx, cx, dx, es, ds;
  bool zeroFlag;
};

// The registers as the program holds them before an interrupt: ES and DS
// carry its own data segment, the rest zero.
DosRegs DosProgramRegs();

// Issues software interrupt n (10h video, 16h keyboard, 28h idle, 2Fh multiplex).
void Int86(uint8_t n, DosRegs& regs);

// Far call into resident code at fn, passing the far address of arg (argSize
// bytes) as the one stack argument; returns AX as the callee leaves it.
uint16_t DosFarCall(FarPtr fn, void* arg, size_t argSize);

// Reads n bytes of the machine's memory at a far address.
void DosReadFar(FarPtr src, void* dst, size_t n);

uint8_t DosInPort(uint16_t port);
void DosOutPort(uint16_t port, uint8_t value);

// The 64 KB of screen memory at segment B000h.
uint8_t* DosScreenMemory();

// DOS files by DOS names, as standard buffered files.
FILE* DosOpen(const char* dosName, const char* mode);
int DosRename(const char* fromName, const char* toName);
int DosRemove(const char* dosName);

// Find first (4Eh) and find next (4Fh) with a 43-byte search record.
// Each returns 0 when a file was found, else a DOS error code.
enum { DosSearchRecordSize = 43, DosSearchNameOffset = 30 };
uint16_t DosFindFirst(const char* pattern, uint16_t attr, uint8_t* record);
uint16_t DosFindNext(uint8_t* record);

// The near heap (small blocks) and the far heap (blocks up to 64 KB).
void* DosNearAlloc(size_t size);
void DosNearFree(void* block);
void* DosFarAlloc(uint32_t size);
void DosFarFree(void* block);

// Formatted output to the DOS console (standard output).
int DosPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
