"""Veltrask's six music pieces, composed by rule from a small description each.

A piece is a chord progression (one chord per bar, as scale degrees 0..6), a form of
phrases, instruments per role and a few rhythm pools. The melody is built phrase by
phrase from short motifs that follow the chords (chord tones on strong beats, steps
between); repeated phrases reuse their melody, so the pieces have recognisable tunes.
Every piece ends with a held tonic chord that dies away before the bar ends, so the
track can restart at once without a click.
"""

from dataclasses import dataclass, field

import midi

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]


class Rng:
    """Deterministic linear congruential generator (no dependence on Python's random)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n

    def pick(self, seq):
        return seq[self.below(len(seq))]


@dataclass
class Piece:
    name: str
    bpm: float
    beats: int                  # beats per bar (quarter notes)
    root: int                   # MIDI note of the tonic used by the melody's octave
    scale: list
    phrases: dict               # phrase name -> list of chord degrees (one per bar)
    form: list                  # phrase names in order; the last bar ends the piece
    programs: dict              # role -> GM program
    rhythms: list               # melody rhythm pool: lists of (onset, length) in beats
    cadence: list               # rhythm of a phrase's last bar
    melody_range: tuple = (0, 11)   # scale-degree range above root
    arp: str = "broken"         # accompaniment pattern
    drums: bool = False
    seed: int = 1
    volumes: dict = field(default_factory=dict)
    reverb: int = 30            # room reverb added after rendering, percent
    swing_rest: float = 0.0     # chance of leaving a melody note out (sparser tunes)
    ring_out: bool = False      # the final chord holds to the loop's end: no rest before the join


def pitch(piece, degree, chord=None):
    """MIDI note of scale degree `degree` (may exceed 6 or be negative) above root."""
    octave, step = divmod(degree, 7)
    semis = piece.scale[step]
    # harmonic minor: raise the leading note over the dominant chord
    if piece.scale is MINOR and step == 6 and chord == 4:
        semis += 1
    return piece.root + 12 * octave + semis


def chord_degrees(chord):
    return [chord, chord + 2, chord + 4]


def nearest_chord_tone(chord, around, lo, hi, rng):
    tones = [d for d in range(lo, hi + 1) if (d - chord) % 7 in (0, 2, 4)]
    tones.sort(key=lambda d: (abs(d - around), d))
    return tones[rng.below(2)] if len(tones) > 1 and rng.below(3) == 0 else tones[0]


def make_phrase_melody(piece, chords, rng, start_degree):
    """Notes (bar, onset, length, degree) for one phrase."""
    lo, hi = piece.melody_range
    bars = len(chords)
    motif_a = rng.pick(piece.rhythms)
    motif_b = rng.pick(piece.rhythms)
    rhythm_plan = []
    for b in range(bars):
        if b == bars - 1:
            rhythm_plan.append(piece.cadence)
        elif b % 4 in (0, 2):
            rhythm_plan.append(motif_a)
        else:
            rhythm_plan.append(motif_b if b % 4 == 1 else rng.pick(piece.rhythms))
    notes = []
    cur = start_degree
    direction = 1
    for b, (chord, rhythm) in enumerate(zip(chords, rhythm_plan)):
        for k, (onset, length) in enumerate(rhythm):
            strong = onset == 0 or onset * 2 == piece.beats
            if b == bars - 1 and k == len(rhythm) - 1:
                target = nearest_chord_tone(chord, cur, lo, hi, Rng(1))
                cur = target
            elif strong:
                # move to a chord tone in the current direction; repeat a note rarely
                target = cur + 2 * direction
                nxt = nearest_chord_tone(chord, target, lo, hi, rng)
                if nxt == cur and rng.below(4):
                    nxt = nearest_chord_tone(chord, cur - 2 * direction, lo, hi, rng)
                cur = nxt
            else:
                step = rng.pick([1, 1, 1, 2, -1]) * direction
                cur = max(lo, min(hi, cur + step))
            if cur >= hi - 1:
                direction = -1
            elif cur <= lo + 1:
                direction = 1
            elif rng.below(5) == 0:
                direction = -direction
            if piece.swing_rest and not strong and rng.below(100) < piece.swing_rest * 100:
                continue
            notes.append((b, onset, length, cur))
    return notes, cur


def compose(piece):
    """Return (tracks, end_tick) for the piece."""
    q = midi.PPQ
    bar_ticks = piece.beats * q
    chords = [c for name in piece.form for c in piece.phrases[name]]
    total_bars = len(chords)
    end_tick = total_bars * bar_ticks

    conductor = midi.Track(piece.name)
    conductor.tempo(0, piece.bpm)
    conductor.time_signature(0, piece.beats)

    roles = ["melody", "pad", "arp", "bass"]
    tracks = {}
    for ch, role in enumerate(roles):
        t = midi.Track(role)
        t.program(0, ch, piece.programs[role])
        t.control(0, ch, 7, piece.volumes.get(role, 100))
        t.control(0, ch, 10, {"melody": 64, "pad": 48, "arp": 80, "bass": 60}[role])
        t.control(0, ch, 91, 0)
        t.control(0, ch, 93, 0)
        tracks[role] = t

    rng = Rng(piece.seed)
    # melody: one melody per distinct phrase name, reused when the phrase repeats
    made = {}
    bar = 0
    cur = piece.melody_range[0] + 4
    for name in piece.form:
        ph = piece.phrases[name]
        base = name.rstrip("'0123456789")
        if name in made:
            notes = made[name]
        elif base in made:
            # a varied repeat: keep the bars whose chords agree (at most all but the
            # last two), make the rest anew over the new chords
            same = 0
            while same < len(ph) - 2 and ph[same] == piece.phrases[base][same]:
                same += 1
            keep = [n for n in made[base] if n[0] < same]
            tail, cur = make_phrase_melody(piece, ph[same:], rng, keep[-1][3] if keep else cur)
            notes = keep + [(b + same, o, l, d) for b, o, l, d in tail]
            made[name] = notes
        else:
            notes, cur = make_phrase_melody(piece, ph, rng, cur)
            made[name] = notes
        for b, onset, length, deg in notes:
            chord = ph[b]
            tick = (bar + b) * bar_ticks + int(onset * q)
            vel = 84 + (8 if onset == 0 else 0) - rng.below(6)
            tracks["melody"].note(tick, length * q * 0.92, 0, pitch(piece, deg, chord), vel)
        bar += len(ph)

    last = total_bars - 1
    for b, chord in enumerate(chords):
        t0 = b * bar_ticks
        final = b == last
        hold = (piece.beats - 1.5) * q if final and not piece.ring_out else bar_ticks
        # pad: the triad a sixth below the melody's root octave
        for d in chord_degrees(chord):
            tracks["pad"].note(t0, hold * (0.98 if not final else 1), 1,
                               pitch(piece, d - 7, chord), 52 if not final else 48)
        # bass
        root = pitch(piece, chord - 14, chord)
        if final:
            tracks["bass"].note(t0, hold, 3, root, 72)
        elif piece.beats == 3:
            tracks["bass"].note(t0, q * 0.9, 3, root, 76)
        else:
            tracks["bass"].note(t0, q * 1.8, 3, root, 78)
            fifth = pitch(piece, chord + 4 - 14, chord)
            tracks["bass"].note(t0 + 2 * q, q * 1.8, 3, fifth if b % 2 else root, 70)
        # accompaniment
        arp_notes = [pitch(piece, d - 7, chord) for d in chord_degrees(chord)]
        arp_notes.append(arp_notes[0] + 12)
        add_arp(piece, tracks["arp"], t0, arp_notes, final)

    out = [conductor] + [tracks[r] for r in roles]
    if piece.drums:
        out.append(drum_track(piece, total_bars, bar_ticks))
    return out, end_tick


def add_arp(piece, track, t0, notes, final):
    q = midi.PPQ
    if final:
        for k, n in enumerate(notes[:3]):
            track.note(t0 + k * q // 6, (piece.beats - 1.5) * q - k * q // 6, 2, n, 60)
        return
    if piece.arp == "broken":          # eighth-note broken chord
        order = [0, 2, 1, 3, 2, 1, 0, 2][: piece.beats * 2]
        for k, idx in enumerate(order):
            track.note(t0 + k * q // 2, q // 2 * 0.95, 2, notes[idx], 58 if k % 2 else 66)
    elif piece.arp == "waltz":         # bass-chord-chord, the chord on beats 2 and 3
        for beat in (1, 2):
            for n in notes[1:3]:
                track.note(t0 + beat * q, q * 0.8, 2, n, 58)
    elif piece.arp == "sparse":        # a slow rising arpeggio, quarter notes
        for k, idx in enumerate([0, 1, 2, 3][: piece.beats]):
            track.note(t0 + k * q, q * 1.9, 2, notes[idx] + 12, 46 if k else 54)
    elif piece.arp == "offbeat":       # bright off-beat chords
        for k in range(piece.beats):
            for n in notes[:3]:
                track.note(t0 + k * q + q // 2, q * 0.4, 2, n + 12, 60)


def drum_track(piece, bars, bar_ticks):
    q = midi.PPQ
    t = midi.Track("drums")
    t.control(0, 9, 7, piece.volumes.get("drums", 80))
    t.control(0, 9, 91, 20)
    for b in range(bars - 1):
        t0 = b * bar_ticks
        for beat in range(piece.beats):
            if beat % 2 == 0:
                t.note(t0 + beat * q, q // 4, 9, 36, 78)       # kick
            else:
                t.note(t0 + beat * q, q // 4, 9, 37, 64)       # side stick
            t.note(t0 + beat * q + q // 2, q // 4, 9, 70, 52)  # maracas on the off-beat
        if b % 4 == 3:
            t.note(t0 + (piece.beats - 1) * q + q // 2, q // 4, 9, 54, 60)  # tambourine
    t.note((bars - 1) * bar_ticks, q // 2, 9, 36, 70)
    return t


R44 = [[(0, 1), (1, 1), (2, 1.5), (3.5, 0.5)],
       [(0, 1.5), (1.5, 0.5), (2, 2)],
       [(0, 0.5), (0.5, 0.5), (1, 1), (2, 1), (3, 1)],
       [(0, 2), (2, 1), (3, 1)],
       [(0, 1), (1, 0.5), (1.5, 0.5), (2, 2)]]
R34 = [[(0, 1), (1, 1), (2, 1)],
       [(0, 2), (2, 1)],
       [(0, 1.5), (1.5, 0.5), (2, 1)],
       [(0, 1), (1, 2)]]

PIECES = [
    Piece("spring", bpm=96, beats=4, root=65, scale=MAJOR,
          phrases={"A": [0, 5, 3, 4, 0, 5, 1, 4], "A'": [0, 5, 3, 4, 1, 4, 0, 0],
                   "B": [3, 4, 2, 5, 1, 4, 0, 4], "C": [3, 4, 0, 5, 1, 4, 0, 0]},
          form=["A", "A'", "B", "C"],
          programs={"melody": 73, "pad": 48, "arp": 24, "bass": 32},
          rhythms=R44, cadence=[(0, 3)], melody_range=(0, 10), arp="broken", seed=11,
          volumes={"melody": 100, "pad": 60, "arp": 96, "bass": 92}),
    Piece("summer", bpm=124, beats=4, root=62, scale=MAJOR,
          phrases={"A": [0, 3, 4, 3, 0, 3, 4, 4], "A'": [0, 3, 4, 3, 5, 3, 4, 0],
                   "B": [5, 3, 0, 4, 5, 3, 1, 4], "B'": [5, 3, 0, 4, 3, 4, 0, 0]},
          form=["A", "A'", "B", "A'", "B'"],
          programs={"melody": 114, "pad": 61, "arp": 12, "bass": 33},
          rhythms=[R44[2], R44[4], [(0, 0.5), (0.5, 1), (1.5, 0.5), (2, 1), (3, 0.5), (3.5, 0.5)],
                   R44[0]],
          cadence=[(0, 2), (2, 1)], melody_range=(0, 11), arp="offbeat", drums=True, seed=23,
          volumes={"melody": 96, "pad": 50, "arp": 84, "bass": 96, "drums": 72}, reverb=20,
          ring_out=True),
    Piece("autumn", bpm=84, beats=3, root=69, scale=MINOR,
          phrases={"A": [0, 3, 6, 2, 5, 3, 4, 4], "A'": [0, 3, 6, 2, 5, 1, 4, 0],
                   "B": [2, 6, 0, 5, 3, 6, 2, 4], "B'": [2, 6, 0, 5, 3, 4, 0, 0]},
          form=["A", "A'", "B", "A'", "B'"],
          programs={"melody": 71, "pad": 49, "arp": 0, "bass": 32},
          rhythms=R34, cadence=[(0, 2)], melody_range=(-2, 8), arp="waltz", seed=37,
          volumes={"melody": 96, "pad": 58, "arp": 80, "bass": 90}, reverb=40),
    Piece("winter", bpm=66, beats=4, root=75, scale=MAJOR,
          phrases={"A": [0, 3, 0, 4, 5, 3, 1, 4], "A'": [0, 3, 0, 4, 5, 1, 4, 0],
                   "B": [3, 0, 5, 2, 3, 0, 1, 4], "B'": [3, 0, 5, 2, 1, 4, 0, 0]},
          form=["A", "B", "A'"],
          programs={"melody": 8, "pad": 52, "arp": 46, "bass": 43},
          rhythms=[[(0, 2), (2, 2)], [(0, 3), (3, 1)], [(0, 1), (1, 1), (2, 2)], [(1, 1), (2, 2)]],
          cadence=[(0, 2.5)], melody_range=(0, 9), arp="sparse", seed=41, swing_rest=0.25,
          volumes={"melody": 104, "pad": 64, "arp": 74, "bass": 70}, reverb=55),
    Piece("title", bpm=100, beats=4, root=67, scale=MAJOR,
          phrases={"A": [0, 4, 5, 3, 0, 4, 3, 4], "A'": [0, 4, 5, 3, 1, 4, 0, 0],
                   "B": [3, 4, 2, 5, 3, 4, 1, 4], "B'": [3, 4, 2, 5, 1, 4, 0, 0]},
          form=["A", "A'", "B", "B'"],
          programs={"melody": 0, "pad": 48, "arp": 46, "bass": 32},
          rhythms=R44, cadence=[(0, 2.5)], melody_range=(0, 10), arp="broken", seed=53,
          volumes={"melody": 104, "pad": 66, "arp": 80, "bass": 90}),
    Piece("ending", bpm=76, beats=4, root=64, scale=MAJOR,
          phrases={"A": [0, 2, 5, 3, 1, 4, 0, 4], "A'": [0, 2, 5, 3, 1, 4, 0, 0],
                   "B": [3, 4, 2, 5, 1, 3, 4, 4], "C": [3, 4, 0, 0]},
          form=["A", "A'", "B", "A'", "C"],
          programs={"melody": 60, "pad": 48, "arp": 0, "bass": 43},
          rhythms=[R44[1], R44[3], R44[4], [(0, 3), (3, 1)]], cadence=[(0, 2.5)],
          melody_range=(0, 10), arp="broken", seed=67,
          volumes={"melody": 100, "pad": 72, "arp": 76, "bass": 84}, reverb=45),
]


def duration_seconds(piece):
    bars = sum(len(piece.phrases[n]) for n in piece.form)
    return bars * piece.beats * 60.0 / piece.bpm
