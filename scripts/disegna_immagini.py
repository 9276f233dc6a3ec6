#!/usr/bin/env python3
"""Draws the program's pictures (ui/resources/): the wait animation
attendere.gif, the tree images, the function icons of the system-settings
window with their lit (ON) and plain (OFF) pictures, and the logo.

Plain Python, no imaging library: a small canvas, a PNG writer and a GIF
writer (LZW). Run it again after changing a drawing; the pictures it writes
are kept in the repository.
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui", "resources")


class Tela:
    def __init__(self, w, h, fondo=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fondo) for _ in range(w * h)]

    def punto(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c) if len(c) == 4 else list(c) + [255]

    def rettangolo(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.punto(x, y, c)

    def cornice(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.punto(x, y0, c)
            self.punto(x, y1 - 1, c)
        for y in range(y0, y1):
            self.punto(x0, y, c)
            self.punto(x1 - 1, y, c)

    def cerchio(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.punto(x, y, c)

    def linea(self, x0, y0, x1, y1, c, spessore=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            self.cerchio(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, spessore / 2, c)

    def png(self, nome):
        righe = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                         for y in range(self.h))

        def blocco(tipo, dati):
            return struct.pack(">I", len(dati)) + tipo + dati + struct.pack(">I", zlib.crc32(tipo + dati))

        dati = (b"\x89PNG\r\n\x1a\n" + blocco(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                blocco(b"IDAT", zlib.compress(righe, 9)) + blocco(b"IEND", b""))
        with open(os.path.join(OUT, nome), "wb") as f:
            f.write(dati)


def lzw(indici, bit_minimi):
    """GIF's LZW: codes of growing width, least significant bit first."""
    pulisci, fine = 1 << bit_minimi, (1 << bit_minimi) + 1
    larghezza, prossimo = bit_minimi + 1, fine + 1
    tabella = {(i,): i for i in range(pulisci)}
    uscita, accumulo, nbit = bytearray(), 0, 0

    def scrivi(codice):
        nonlocal accumulo, nbit
        accumulo |= codice << nbit
        nbit += larghezza
        while nbit >= 8:
            uscita.append(accumulo & 0xFF)
            accumulo >>= 8
            nbit -= 8

    scrivi(pulisci)
    corrente = ()
    for i in indici:
        esteso = corrente + (i,)
        if esteso in tabella:
            corrente = esteso
            continue
        scrivi(tabella[corrente])
        if prossimo < 4096:
            tabella[esteso] = prossimo
            prossimo += 1
            if prossimo > (1 << larghezza) and larghezza < 12:
                larghezza += 1
        else:
            scrivi(pulisci)
            tabella = {(k,): k for k in range(pulisci)}
            larghezza, prossimo = bit_minimi + 1, fine + 1
        corrente = (i,)
    if corrente:
        scrivi(tabella[corrente])
    scrivi(fine)
    if nbit:
        uscita.append(accumulo & 0xFF)
    return bytes(uscita)


def gif(nome, quadri, tavolozza, ritardo_cs):
    """An endlessly looping animation; index 0 of the palette is transparent."""
    w, h = len(quadri[0][0]), len(quadri[0])
    tav = list(tavolozza) + [(0, 0, 0)] * (16 - len(tavolozza))
    d = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF3, 0, 0))
    for c in tav:
        d += bytes(c)
    d += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for q in quadri:
        d += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, ritardo_cs, 0, 0)
        d += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        codici = lzw([i for riga in q for i in riga], 4)
        d += b"\x04"
        for i in range(0, len(codici), 255):
            pezzo = codici[i:i + 255]
            d += bytes([len(pezzo)]) + pezzo
        d += b"\x00"
    d += b"\x3B"
    with open(os.path.join(OUT, nome), "wb") as f:
        f.write(d)


def attendere():
    """A ring of twelve dots, a bright one running round with a fading tail."""
    lato, n = 48, 12
    tavolozza = [(255, 255, 255), (200, 208, 220), (150, 166, 190), (100, 124, 160), (50, 82, 130), (0, 40, 100)]
    quadri = []
    for q in range(n):
        righe = [[0] * lato for _ in range(lato)]
        for k in range(n):
            distanza = (q - k) % n
            colore = 5 - distanza if distanza < 5 else 1
            a = 2 * math.pi * k / n
            cx, cy = lato / 2 + 17 * math.cos(a), lato / 2 + 17 * math.sin(a)
            for y in range(lato):
                for x in range(lato):
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 16:
                        righe[y][x] = colore
        quadri.append(righe)
    gif("attendere.gif", quadri, tavolozza, 8)


BLU, GRIGIO, SCURO, ROSSO, VERDE, ORO = (30, 70, 150), (150, 150, 150), (40, 40, 40), (190, 40, 40), (40, 140, 60), (210, 160, 30)


def albero():
    t = Tela(16, 16)  # company: a mill with its chimney
    t.rettangolo(1, 7, 15, 15, BLU)
    t.rettangolo(11, 2, 14, 7, BLU)
    for x in (3, 7):
        t.rettangolo(x, 9, x + 2, 12, (255, 255, 255))
    t.png("albero/azienda.png")
    t = Tela(16, 16)  # line: a spool of thread
    t.rettangolo(3, 2, 13, 4, SCURO)
    t.rettangolo(3, 12, 13, 14, SCURO)
    t.rettangolo(5, 4, 11, 12, VERDE)
    for y in (5, 7, 9, 11):
        t.linea(5, y, 10, y, (90, 190, 110))
    t.png("albero/linea.png")
    t = Tela(16, 16)  # price list: a sheet with its rows
    t.rettangolo(3, 1, 13, 15, (255, 255, 255))
    t.cornice(3, 1, 13, 15, SCURO)
    for y in (4, 7, 10):
        t.linea(5, y, 11, y, BLU)
    t.png("albero/listino.png")
    t = Tela(16, 16)  # group: three customers
    for cx, c in ((4, ORO), (12, ORO), (8, ROSSO)):
        t.cerchio(cx, 5 if c == ROSSO else 7, 2.5, c)
        t.rettangolo(cx - 3, 10 if c == ROSSO else 11, cx + 3, 15, c)
    t.png("albero/gruppo.png")


def icone():
    """The system-settings window's functions: 0 companies, 1 settings, 2 close."""
    def sfondo(acceso):
        t = Tela(48, 48)
        t.rettangolo(2, 2, 46, 46, (255, 236, 170) if acceso else (225, 225, 225))
        t.cornice(2, 2, 46, 46, ORO if acceso else GRIGIO)
        return t

    for acceso in (True, False):
        tinta = BLU if acceso else GRIGIO
        suffisso = "on" if acceso else "off"
        t = sfondo(acceso)
        t.rettangolo(9, 20, 39, 40, tinta)
        t.rettangolo(29, 9, 35, 20, tinta)
        for x in (13, 21):
            t.rettangolo(x, 25, x + 4, 31, (255, 255, 255))
        t.png("sistema/funz0_%s.png" % suffisso)
        t = sfondo(acceso)
        t.cerchio(24, 24, 13, tinta)
        for k in range(8):
            a = math.pi * k / 4
            t.cerchio(24 + 14 * math.cos(a), 24 + 14 * math.sin(a), 4, tinta)
        t.cerchio(24, 24, 5, (255, 255, 255))
        t.png("sistema/funz1_%s.png" % suffisso)
        t = sfondo(acceso)
        rosso = ROSSO if acceso else GRIGIO
        t.linea(14, 14, 34, 34, rosso, 6)
        t.linea(34, 14, 14, 34, rosso, 6)
        t.png("sistema/funz2_%s.png" % suffisso)


def logo():
    """Three threads woven over a blue ground."""
    t = Tela(96, 48)
    t.rettangolo(0, 0, 96, 48, BLU)
    for i, c in enumerate((ORO, (255, 255, 255), ROSSO)):
        y = 14 + 10 * i
        for x in range(6, 90):
            t.cerchio(x, y + 4 * math.sin((x + 12 * i) / 7.0), 1.6, c)
    t.png("logo.png")


if __name__ == "__main__":
    for cartella in ("albero", "sistema"):
        os.makedirs(os.path.join(OUT, cartella), exist_ok=True)
    attendere()
    albero()
    icone()
    logo()
    sys.exit(0)
