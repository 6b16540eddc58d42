; The benchmark patch of bench/render-patch in a plain FOF orchestra, for whole-process timing
; against another formant synthesiser: eight notes from G3 to G4 held for 10 s, each five FOF
; formants of a tenor "a" (3 ms rise, 20 ms grains, 32 overlaps), no vibrato, jitter or breath,
; 48 kHz in blocks of 64, written as a float WAV. bench/csound-ratio times both side by side.
<CsoundSynthesizer>
<CsOptions>
-d -m0 -W -f
</CsOptions>
<CsInstruments>
sr = 48000
ksmps = 64
nchnls = 2
0dbfs = 1

giSine ftgen 1, 0, 8192, 10, 1
giRise ftgen 2, 0, 1024, 19, 0.5, 0.5, 270, 0.5

; p4: MIDI key, p5: velocity 0..127
instr 1
  ifund = 440 * 2 ^ ((p4 - 69) / 12)
  iamp = 0.12 * p5 / 127
  kenv linsegr 0, 0.005, 1, 0.3, 0.8, 0.3, 0
  ; level, fundamental, formant frequency, octave, bandwidth, rise, grain length, decay
  a1 fof iamp,                ifund,            650,  0, 80,  0.003, 0.02, 0.007, 32, giSine, giRise, p3
  a2 fof iamp * ampdb(-6),    ifund,            1080, 0, 90,  0.003, 0.02, 0.007, 32, giSine, giRise, p3
  a3 fof iamp * ampdb(-7),    ifund,            2650, 0, 120, 0.003, 0.02, 0.007, 32, giSine, giRise, p3
  a4 fof iamp * ampdb(-8),    ifund,            2900, 0, 130, 0.003, 0.02, 0.007, 32, giSine, giRise, p3
  a5 fof iamp * ampdb(-22),   ifund,            3250, 0, 140, 0.003, 0.02, 0.007, 32, giSine, giRise, p3
  aout = (a1 + a2 + a3 + a4 + a5) * kenv
  ; the DC blocker every voice has, then an equal-power centre pan
  aout dcblock2 aout
  outs aout * 0.7071, aout * 0.7071
endin
</CsInstruments>
<CsScore>
i1 0 10 55 100
i1 0 10 57 100
i1 0 10 59 100
i1 0 10 60 100
i1 0 10 62 100
i1 0 10 64 100
i1 0 10 65 100
i1 0 10 67 100
e
</CsScore>
</CsoundSynthesizer>
