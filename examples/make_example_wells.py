#!/usr/bin/python3
"""Writes three example wells into examples/wells/: LAS 2.0 logs (sonic DT and
density RHOB) and a time-depth table for each, for trying the well-log inputs
of nivra-well, nivra-design and the workbench beside example_volume.sgy.

The wells stand inside the example volume's survey; their ~W section gives
their X and Y in the volume's coordinates (CDP X = 500000 + 25 m x crossline
index, CDP Y = 6700000 + 25 m x inline index):
- well_a: inline 1005, crossline 2008; depth in metres, every 0.5 m;
- well_b: inline 1014, crossline 2019; depth in metres, with a washed-out
  interval whose density is the NULL value -999.25;
- well_c: inline 1010, crossline 2013; depth in feet, every 1.5 ft, with a
  parameter section and comments.

The logs: a compaction trend (velocity 1800 + 0.6 z m/s, density by a
Gardner-type relation) times a random layering whose log-impedance amplitude
spectrum falls as k^-0.8 with depth wavenumber, as in the example well spectrum;
velocity carries 60 % of the layering, density the rest. The time-depth tables
integrate the trend velocity: TWT = 2 / 0.6 ln(v(z) / 1800) s, every 50 m.
The logs cover 0.417 to 1.635 s of two-way time, so a window of 0.5 to
1.5 s (the example volume is sampled at 4 ms) lies inside every well.

The random seeds are fixed, so running this again writes the same bytes.
Needs numpy (Debian: python3-numpy):

    /usr/bin/python3 examples/make_example_wells.py
"""

import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "wells")

TOP_M = 400.0
BASE_M = 1900.0
V0 = 1800.0  # m/s at 0 m
GRADIENT = 0.6  # 1/s
NULL = -999.25
FOOT = 0.3048


def trend_velocity(z):
    return V0 + GRADIENT * z


def trend_twt(z):
    return 2.0 / GRADIENT * np.log(trend_velocity(z) / V0)


def layering(count, step, seed):
    """Log-impedance fluctuation, standard deviation 0.08, amplitude spectrum
    falling as k^-0.8 in wavenumber k (1/m)."""
    rng = np.random.default_rng(seed)
    n = 1
    while n < 2 * count:
        n *= 2
    k = np.fft.rfftfreq(n, step)
    shape = np.zeros_like(k)
    shape[1:] = k[1:] ** -0.8
    phases = rng.uniform(0.0, 2.0 * np.pi, k.size)
    series = np.fft.irfft(shape * np.exp(1j * phases), n)[:count]
    series -= series.mean()
    return 0.08 * series / series.std()


def logs(depth_m, seed):
    s = layering(depth_m.size, depth_m[1] - depth_m[0], seed)
    v_trend = trend_velocity(depth_m)
    rho_trend = 310.0 * v_trend**0.25  # kg/m3
    velocity = v_trend * np.exp(0.6 * s)
    density = rho_trend * np.exp(0.4 * s)
    return velocity, density


def header(name, x, y, start, stop, step, unit, extra_well=""):
    return (
        "~VERSION INFORMATION\n"
        " VERS.                 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
        " WRAP.                  NO : ONE LINE PER DEPTH STEP\n"
        "~WELL INFORMATION\n"
        "#MNEM.UNIT       DATA                  DESCRIPTION\n"
        f" STRT.{unit:<4} {start:>14.4f}        : START DEPTH\n"
        f" STOP.{unit:<4} {stop:>14.4f}        : STOP DEPTH\n"
        f" STEP.{unit:<4} {step:>14.4f}        : STEP\n"
        f" NULL.      {NULL:>14.2f}        : NULL VALUE\n"
        " COMP.      NIVRA EXAMPLES         : COMPANY\n"
        f" WELL.      {name:<22}: WELL\n"
        " FLD .      EXAMPLE FIELD          : FIELD\n"
        f" XCOORD.M   {x:>14.2f}        : X COORDINATE\n"
        f" YCOORD.M   {y:>14.2f}        : Y COORDINATE\n" + extra_well
    )


def write_well(name, x, y, seed, unit="M", step=0.5, null_interval=None, extra=""):
    factor = FOOT if unit == "F" else 1.0
    start = np.ceil(TOP_M / factor / step) * step
    count = int(np.floor((BASE_M / factor - start) / step)) + 1
    index = start + step * np.arange(count)
    depth_m = index * factor
    velocity, density = logs(depth_m, seed)
    dt = FOOT * 1e6 / velocity  # us/ft
    rhob = density / 1000.0  # g/cc
    gr = 60.0 + 25.0 * np.tanh(8.0 * layering(count, step * factor, seed + 1))
    if null_interval is not None:
        washed = (depth_m >= null_interval[0]) & (depth_m < null_interval[1])
        rhob = np.where(washed, NULL, rhob)

    text = header(name, x, y, index[0], index[-1], step, unit) + extra
    text += (
        "~CURVE INFORMATION\n"
        "#MNEM.UNIT       API CODE              DESCRIPTION\n"
        f" DEPT.{unit:<4}                         : MEASURED DEPTH\n"
        " DT  .US/F                         : SONIC TRANSIT TIME\n"
        " RHOB.G/CC                         : BULK DENSITY\n"
        " GR  .GAPI                         : GAMMA RAY\n"
        "~A  DEPT        DT          RHOB        GR\n"
    )
    lines = [
        f"{index[i]:10.4f} {dt[i]:11.4f} {rhob[i]:11.4f} {gr[i]:10.4f}" for i in range(count)
    ]
    with open(os.path.join(OUT, f"{name}.las"), "w", newline="\n") as f:
        f.write(text + "\n".join(lines) + "\n")

    table_depth = np.arange(0.0, 3000.0 + 1.0, 50.0)
    with open(os.path.join(OUT, f"{name}_td.txt"), "w", newline="\n") as f:
        f.write(f"# {name}: measured depth (m), two-way time (s)\n")
        for z in table_depth:
            f.write(f"{z:.1f}\t{trend_twt(z):.6f}\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    write_well("well_a", 500175.0, 6700100.0, seed=11)
    write_well("well_b", 500450.0, 6700325.0, seed=22, null_interval=(1100.0, 1130.0))
    parameters = (
        "~PARAMETER INFORMATION\n"
        " EKB .F            85.0000 : ELEVATION KELLY BUSHING\n"
        "# The depth index of this well is in feet.\n"
    )
    write_well("well_c", 500300.0, 6700225.0, seed=33, unit="F", step=1.5, extra=parameters)


if __name__ == "__main__":
    main()
