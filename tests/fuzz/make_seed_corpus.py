#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

The seeds are small, readable cases of each input layout (see the comment at
the top of each *_fuzz.cpp): valid files of both kinds and locales, inputs
that a load or a run refuses, and boundary numbers. Run it again after
changing a layout; inputs that the fuzzer found and that are worth keeping are
added to the folders by hand next to these.
"""

import json
import math
import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = HERE.parent.parent / "examples"


def write(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def lines(pairs, sep=b"\n", decimal="."):
    out = b""
    for f, db in pairs:
        out += f"{f}\t{db}".replace(".", decimal).encode() + sep
    return out


def every_nth(path, n):
    rows = path.read_bytes().splitlines(keepends=True)
    return b"".join(rows[::n])


SEISMIC = [(0, -20), (10, -12.5), (20, -3), (30, 0), (40, -6), (50, -18)]
WELL = [(0, -5), (5, -10), (10, -16), (20, -22), (40, -27.5), (80, -34)]


def spectrum_reader():
    # First byte: bit 0 well, bit 1 comma locale, bit 2 load twice.
    t = "spectrum_reader"
    write(t, "seismic_point", b"\x00" + lines(SEISMIC))
    write(t, "seismic_comma_reload", b"\x06" + lines(SEISMIC, decimal=","))
    write(t, "seismic_crlf_no_final_break", b"\x00" + lines(SEISMIC, b"\r\n")[:-2])
    write(t, "seismic_cr_only", b"\x00" + lines(SEISMIC, b"\r"))
    write(t, "seismic_exponents", b"\x00" + b"1e1\t-2E1\n2.5e+1\t-1e0\n5E1\t-3\n+75\t.5\n")
    write(t, "seismic_equal_levels", b"\x00" + b"10\t-3\n20\t-3\n30\t-3\n")
    write(t, "seismic_last_frequency_zero", b"\x00" + b"10\t-3\n20\t-6\n0\t-1\n")
    write(t, "seismic_blank_columns", b"\x00" + b"10 -3\n20 -6\n")
    write(t, "seismic_byte_order_mark", b"\x00\xef\xbb\xbf" + lines(SEISMIC))
    write(t, "seismic_extra_words_and_tabs", b"\x00" + b"\t\t10\t\t-3\tx\ty\n20\t-6\t\n30\t0\n")
    write(t, "seismic_empty_last_line", b"\x00" + lines(SEISMIC) + b"\n")
    write(t, "seismic_huge_level", b"\x00" + b"10\t-3\n20\t7000\n")
    write(t, "seismic_nul_bytes", b"\x00" + b"10\x00\t-3\n20\t-6\x00\n30\t\x000\n")
    write(t, "seismic_example", b"\x00" + (EXAMPLES / "seismic_spectrum.txt").read_bytes())
    write(t, "well_point", b"\x01" + lines(WELL))
    write(t, "well_comma_reload", b"\x07" + lines(WELL, decimal=","))
    write(t, "well_only_zero_frequency", b"\x01" + b"0\n0.0\t-3\n-0\tx\n")
    write(t, "well_negative_frequency", b"\x01" + b"10\t-3\n-5\t-6\n")
    write(t, "well_single_point", b"\x01" + b"0\t1\n100\t-40\n")
    write(t, "well_header_line", b"\x01" + b"Frequency\tdB\n" + lines(WELL))
    write(t, "well_underflowing_level", b"\x01" + b"10\t-7000\n")
    write(t, "well_example", b"\x01" + (EXAMPLES / "well_spectrum.txt").read_bytes())
    # Empty files and binary ones: the messages name the file and stay short.
    write(t, "seismic_empty", b"\x00")
    write(t, "well_empty", b"\x01")
    write(t, "seismic_binary", b"\x00" + bytes((i * 37 + 11) % 256 for i in range(600)))
    # LAS well logs given as a spectrum: the kind check names them first.
    write(t, "well_las_lower_case", b"\x01" + b"\r\n \n~version information\n VERS. 2.0 :\n")
    write(t, "seismic_tilde_not_version", b"\x00" + b"~W\n10\t-3\n20\t-6\n")
    write(t, "well_binary_one_long_line",
          b"\x01" + bytes(b for b in ((i * 151 + 3) % 256 for i in range(600))
                          if b not in (9, 10, 13)))
    write(t, "well_utf8_word", b"\x01" + "10\t-20\n\u00e9\u20ac\U0001F600\t-3\n".encode())
    write(t, "seismic_tiny_last_frequency", b"\x00" + b"10\t-3\n20\t-6\n1e-320\t0\n")


def number_syntax():
    # First byte: bit 0 comma locale.
    t = "number_syntax"
    cases = {
        "plain": (0, b"12.5"), "comma": (1, b"12,5"), "point_under_comma": (1, b"12.5"),
        "exponent": (0, b"-1.25e-5"), "blanks_plus_fraction_only": (0, b" +.5E3 \t"),
        "trailing_separator": (0, b"5."), "thousands": (0, b"1,000"),
        "int_max": (0, b"2147483647"), "int_min": (0, b"-2147483648"),
        "int_over": (0, b"2147483648"), "inf": (0, b"inf"), "nan": (0, b"NaN"),
        "hex": (0, b"0x1p3"), "overflow": (0, b"1e400"), "underflow": (0, b"1e-400"),
        "subnormal": (0, b"4.9e-324"), "zero_big_exponent": (0, b"0e99999"),
        "controls": (0, b"\t7\r"), "empty": (0, b""), "sign_only": (0, b"-"),
        "exponent_without_digits": (0, b"1e+"), "two_separators": (1, b"1,2,3"),
        "long_digits": (0, b"1" + b"0" * 400),
        # Words quoted with escapes, kept UTF-8 and the cut after 60 characters.
        "control_bytes_inside": (0, b"1\x01\x1f2\x7f"), "nul_inside": (0, b"1\x002"),
        "lone_continuation": (0, b"\x80"), "truncated_sequence": (0, b"\xe2\x82"),
        "overlong_nul": (0, b"\xc0\x80"), "surrogate": (0, b"\xed\xa0\x80"),
        "above_last_code_point": (0, b"\xf4\x90\x80\x80"),
        "utf8_kept": (0, "\u00e9\u20ac\U0001F600".encode()),
        "sixty_characters": (0, b"x" * 60), "sixty_one_characters": (0, b"x" * 61),
        "escape_across_the_cut": (0, b"x" * 57 + b"\x01"),
        "long_utf8": (1, "\u00e9".encode() * 70),
    }
    for name, (flag, word) in cases.items():
        write(t, name, bytes([flag]) + word)


def format_general():
    # First byte: precision 1 + b % 17, comma locale when (b // 17) is odd.
    t = "format_general"
    cases = {
        "dt_2_digits": (0.004, 2, 0), "round_2_digits": (2.56, 2, 0), "fixed_4": (250.0, 4, 0),
        "scientific_4": (10000.0, 4, 0), "e_minus_5_fixed": (0.000015, 15, 0),
        "e_minus_6_scientific": (0.0000015, 15, 0), "negative": (-0.25, 15, 1),
        "rounds_up_a_decade": (9.9996, 4, 0), "largest": (sys.float_info.max, 15, 0),
        "smallest_subnormal": (5e-324, 15, 0), "smallest_normal": (sys.float_info.min, 17, 1),
        "negative_zero": (-0.0, 15, 0), "seventeen_digits": (123456789012345678.0, 17, 0),
        "one_digit": (0.95, 1, 1), "nan": (math.nan, 15, 0), "inf": (math.inf, 15, 0),
        "minus_inf": (-math.inf, 4, 1),
    }
    for name, (value, digits, comma) in cases.items():
        write(t, name, bytes([digits - 1 + 17 * comma]) + struct.pack("<d", value))


def design_run():
    # Switches: bits 0-1 mode, bit 2 Europe, bit 3 comma, bit 4 reselect,
    # bit 5 well first, bit 6 apply the sample count. Fields separated by 0x1E:
    # seismic, well, threshold, regression low, high, length start, end, beta,
    # sample count.
    t = "design_run"
    seismic = every_nth(EXAMPLES / "seismic_spectrum.txt", 16)
    well = every_nth(EXAMPLES / "well_spectrum.txt", 16)

    def run(switches, fields, seismic_text=seismic, well_text=well):
        return bytes([switches]) + b"\x1e".join([seismic_text, well_text] + fields)

    seismic_comma = seismic.replace(b".", b",")
    well_comma = well.replace(b".", b",")
    write(t, "ci_defaults", run(0, []))
    write(t, "ci_well_first", run(32, []))
    write(t, "sb_europe_beta_30_count_100", run(1 | 4 | 64, [b"", b"", b"", b"", b"", b"30", b"100"]))
    write(t, "sw_comma", run(2 | 8 | 32, [b"", b"", b"", b"", b"", b"7,5"], seismic_comma, well_comma))
    write(t, "threshold_below_data", run(32, [b"-1e308"]))
    write(t, "threshold_above_data", run(32, [b"1e308"]))
    write(t, "threshold_at_largest", run(32, [b"1"]))
    write(t, "threshold_largest_double", run(32, [b"1.7976931348623157e308"]))
    write(t, "regression_limits_reversed", run(16 | 32, [b"", b"2.5", b"0.5"]))
    write(t, "regression_limits_far_out", run(16 | 32, [b"", b"-1e308", b"1e308"]))
    write(t, "beta_not_a_number", run(32, [b"", b"", b"", b"", b"", b"abc"]))
    write(t, "beta_overflows", run(32, [b"", b"", b"", b"", b"", b"800"]))
    write(t, "beta_negative", run(1 | 32, [b"", b"", b"", b"", b"", b"-40"]))
    write(t, "length_end_huge", run(32, [b"", b"", b"", b"-1e308", b"1e308"]))
    write(t, "count_extreme", run(2 | 32 | 64, [b"", b"", b"", b"", b"", b"", b"-2147483648"]))
    write(t, "count_not_whole", run(32 | 64, [b"", b"", b"", b"", b"", b"", b"12.5"]))
    write(t, "tiny_spectra", run(32, [], b"0\t-20\n10\t0\n20\t-6\n", b"10\t-20\n100\t-40\n"))
    write(t, "two_point_seismic", run(32, [], b"10\t-20\n20\t0\n", b"10\t-20\n100\t-40\n"))
    small_well = b"10\t-20\n100\t-40\n"
    # A tiny last frequency: the sample interval and the time axis overflow.
    write(t, "tiny_last_frequency", run(2, [], b"10\t-20\n20\t0\n1e-308\t-6\n", small_well))
    # A huge frequency step: the operator spectrum's frequencies overflow.
    write(t, "frequency_step_overflow",
          run(2, [], b"5\t-20\n-7e307\t0\n1e308\t-6\n100\t-3\n", small_well))


def ibm_float(value):
    """The 4 big-endian bytes of an IBM float: sign, base-16 exponent biased
    by 64, 24-bit fraction."""
    if value == 0:
        return b"\0\0\0\0"
    sign = 0x80 if value < 0 else 0
    value = abs(value)
    exponent = 64
    while value >= 1.0:
        value /= 16.0
        exponent += 1
    while value < 1.0 / 16.0:
        value *= 16.0
        exponent -= 1
    fraction = int(round(value * (1 << 24)))
    return bytes([sign | exponent]) + fraction.to_bytes(3, "big")


def segy(fmt=5, little=False, samples=16, interval=4000, traces=3, extended=0,
         sample=lambda t, i: (t + 1) * ((i * 7) % 11 - 5) / 8.0, delays=None):
    """A small SEG-Y file built byte by byte: EBCDIC blanks for the text
    header, the binary header's interval, sample count, format and extended
    header count, traces with inline 1, crossline t + 1 and the given delays."""
    order = "<" if little else ">"
    binary = bytearray(400)
    struct.pack_into(order + "h", binary, 16, interval)
    struct.pack_into(order + "H", binary, 20, samples)
    struct.pack_into(order + "h", binary, 24, fmt)
    struct.pack_into(order + "h", binary, 304, extended)
    out = bytearray(b"\x40" * 3200) + binary + bytearray(b"\x40" * 3200 * max(extended, 0))
    for t in range(traces):
        header = bytearray(240)
        struct.pack_into(order + "i", header, 188, 1)
        struct.pack_into(order + "i", header, 192, t + 1)
        struct.pack_into(order + "h", header, 108, (delays or {}).get(t, 0))
        struct.pack_into(order + "h", header, 116, interval)
        out += header
        for i in range(samples):
            v = sample(t, i)
            if fmt == 1:
                word = ibm_float(v)
                out += word[::-1] if little else word
            elif fmt == 5:
                out += struct.pack(order + "f", v)
            elif fmt == 2:
                out += struct.pack(order + "i", int(v * 8))
            elif fmt == 3:
                out += struct.pack(order + "h", int(v * 8))
            elif fmt == 8:
                out += struct.pack("b", int(v * 8))
            elif fmt == 6:
                out += struct.pack(order + "d", v)
            elif fmt in (9, 12):
                out += struct.pack(order + ("q" if fmt == 9 else "Q"), int(v * 8) % (1 << 64)
                                   if fmt == 12 else int(v * 8))
            elif fmt == 10:
                out += struct.pack(order + "I", int(v * 8) % (1 << 32))
            elif fmt == 11:
                out += struct.pack(order + "H", int(v * 8) % (1 << 16))
            elif fmt in (7, 15):
                word = (int(v * 8) % (1 << 24)).to_bytes(3, "big")
                out += word[::-1] if little else word
            elif fmt == 16:
                out += struct.pack("B", int(v * 8) % 256)
            else:
                out += b"\0\0\0\0"
    return bytes(out)


def segy_rev2(little=False, ext_samples=0, ext_interval=0.0, constant=False, std_samples=None,
              **kwargs):
    """segy() marked revision 2 (byte 3501), with the extended sample count
    (3269-3272) and interval (3273-3280) and, if asked, the byte-order constant
    (3297-3300), all in the file's byte order. std_samples overwrites the
    standard count (3221-3222) after the traces are built."""
    order = "<" if little else ">"
    out = bytearray(segy(little=little, **kwargs))
    struct.pack_into(order + "I", out, 3268, ext_samples)
    struct.pack_into(order + "d", out, 3272, ext_interval)
    if constant:
        struct.pack_into(order + "I", out, 3296, 16909060)
    out[3500] = 2
    if std_samples is not None:
        struct.pack_into(order + "H", out, 3220, std_samples)
    return bytes(out)


def segy_header():
    # First byte: the byte order asked for, 0 detect, 1 big, 2 little (mod 3).
    t = "segy_header"
    write(t, "ibm_big", b"\x00" + segy(fmt=1))
    write(t, "ibm_little", b"\x00" + segy(fmt=1, little=True))
    write(t, "ieee_little_asked_little", b"\x02" + segy(fmt=5, little=True))
    write(t, "ieee_little_asked_big", b"\x01" + segy(fmt=5, little=True))
    write(t, "int32_big_extended_header", b"\x00" + segy(fmt=2, extended=1))
    write(t, "int16_little", b"\x00" + segy(fmt=3, little=True))
    write(t, "int8_big_one_trace", b"\x00" + segy(fmt=8, traces=1, samples=40))
    write(t, "empty", b"\x00")
    write(t, "shorter_than_headers", b"\x00" + segy()[:3599])
    write(t, "headers_only", b"\x00" + segy()[:3600])
    write(t, "bytes_left_over", b"\x00" + segy() + b"\x01\x02\x03")
    write(t, "format_code_4", b"\x00" + segy(fmt=4))
    write(t, "format_code_0", b"\x00" + segy(fmt=0))
    write(t, "zero_samples", b"\x00" + segy(samples=0, traces=2))
    write(t, "negative_interval", b"\x00" + segy(interval=-4000))
    write(t, "variable_extended_headers", b"\x00" + segy(extended=-1))
    write(t, "seven_samples", b"\x00" + segy(samples=7))
    write(t, "huge_sample_count", b"\x00" + segy(samples=65535, traces=0) + bytes(600))
    write(t, "delay_differs", b"\x00" + segy(delays={2: 12}))
    write(t, "every_trace_dead", b"\x00" + segy(sample=lambda t, i: 2.0))
    write(t, "nan_sample",
          b"\x00" + segy(sample=lambda t, i: math.nan if (t, i) == (1, 3) else i / 4.0))
    write(t, "infinite_sample_little",
          b"\x00" + segy(little=True, sample=lambda t, i: -math.inf if i == 15 else i % 3))
    # 0x7FFFFFFF as IBM is beyond the float range.
    write(t, "ibm_beyond_float", b"\x00" + segy(fmt=1)[:3600 + 240] + b"\x7f\xff\xff\xff"
          + segy(fmt=1)[3600 + 244:])
    write(t, "text_not_segy", b"\x00" + b"This is a text file, not a volume.\n" * 120)
    # Revision 2: extended count and interval, the byte-order constant, the
    # formats segyio 1.8 does not read, extended text headers.
    write(t, "rev2_extended_count_interval",
          b"\x00" + segy_rev2(fmt=6, samples=40, std_samples=0, ext_samples=40,
                              ext_interval=1000.25, interval=0))
    write(t, "rev2_extended_count_little",
          b"\x00" + segy_rev2(little=True, fmt=5, samples=24, std_samples=0, ext_samples=24))
    write(t, "rev2_constant_little", b"\x00" + segy_rev2(little=True, fmt=9, constant=True))
    write(t, "rev2_constant_big_asked_little",
          b"\x02" + segy_rev2(fmt=10, constant=True))
    for fmt in (6, 7, 9, 10, 11, 12, 15, 16):
        write(t, "format_%d_big" % fmt, b"\x00" + segy(fmt=fmt))
        write(t, "format_%d_little" % fmt, b"\x00" + segy(fmt=fmt, little=True))
    write(t, "rev2_two_extended_text_headers",
          b"\x00" + segy_rev2(fmt=7, extended=2, samples=20, std_samples=0, ext_samples=20))
    stanza = bytearray(segy_rev2(fmt=16, extended=-1))
    records = (b"((SEG: Extended))".ljust(3200, b" ") + b"((SEG: EndText))".ljust(3200, b" "))
    write(t, "rev2_variable_text_headers_stanza",
          b"\x00" + bytes(stanza[:3600]) + records + bytes(stanza[3600:]))
    trailer = bytearray(segy_rev2(fmt=11, traces=2))
    struct.pack_into(">I", trailer, 3528, 1)
    struct.pack_into(">Q", trailer, 3512, 2)
    write(t, "rev2_trailer_and_trace_count", b"\x00" + bytes(trailer) + b"\x40" * 3200)
    offset = bytearray(segy_rev2(fmt=12, traces=2))
    struct.pack_into(">Q", offset, 3520, 3616)
    write(t, "rev2_first_trace_offset",
          b"\x00" + bytes(offset[:3600]) + bytes(16) + bytes(offset[3600:]))
    write(t, "rev2_nan_extended_interval",
          b"\x00" + segy_rev2(fmt=5, ext_interval=math.nan))
    swapped = bytearray(segy_rev2(fmt=5))
    swapped[3296:3300] = b"\x02\x01\x04\x03"
    write(t, "rev2_pair_swapped_constant", b"\x00" + bytes(swapped))


def operator_file():
    # First byte: bit 0 gives a time-zero sample, the second byte's value.
    # The exported_* seeds next to these are files the engine's export wrote
    # for the example pair (101 samples, both separators, and the untouched
    # full length); they are kept by hand.
    t = "operator_file"
    rule = b"*" * 31

    def op(interval, samples, end=b"\r\n", zero=None):
        text = rule + end + b"Sample Interval: " + interval + end + rule + end
        text += b"".join(s + end for s in samples)
        return (bytes([1, zero]) if zero is not None else b"\x00") + text

    five = [b"0.0125", b"-0.25", b"1", b"-0.25", b"0.0125"]
    write(t, "odd_point", op(b"0.004", five))
    write(t, "odd_comma", op(b"0,004", [s.replace(b".", b",") for s in five]))
    write(t, "line_feeds", op(b"0.002", five, b"\n"))
    write(t, "exponents", op(b"4E-3", [b"1.5E-7", b"-9.9996E-6", b"1E15"]))
    write(t, "even_refused", op(b"0.004", five[:4]))
    write(t, "even_with_zero_sample", op(b"0.004", five[:4], zero=2))
    write(t, "zero_sample_past_the_end", op(b"0.004", five, zero=9))
    write(t, "empty", b"\x00")
    write(t, "no_header", b"\x00" + b"\r\n".join(five))
    write(t, "interval_missing", b"\x00" + rule + b"\r\n" + rule + b"\r\n1\r\n")
    write(t, "second_rule_missing", b"\x00" + rule + b"\r\nSample Interval: 0.004\r\n1\r\n")
    write(t, "interval_zero", op(b"0", five))
    write(t, "interval_words", op(b"4 ms", five))
    write(t, "bad_sample", op(b"0.004", five[:2] + [b"x3"] + five[3:]))
    write(t, "blank_line_inside", op(b"0.004", five[:2] + [b""] + five[3:]))
    write(t, "not_finite", op(b"0.004", [b"NaN", b"INF", b"-INF"]))
    write(t, "mixed_separators", op(b"0,004", [b"1", b"2.5", b"3"]))
    write(t, "header_only", op(b"0.004", []))
    write(t, "binary_sample", op(b"0.004", [bytes((i * 37 + 11) % 256 for i in range(300))]))


def operator_dump():
    # The whole input is the dump's text. A dump as nivra-design --json writes
    # it holds many more keys; the reader looks at these only.
    t = "operator_dump"
    dt = 0.004

    def dump(samples=5, start=None, end=None, interval=dt, shift=0.0, fmt="nivra-design/2",
             y=None, drop=()):
        n = samples
        times = [(k - n - 1) * interval + shift for k in range(2 * n)]
        values = y if y is not None else [((k * 7) % 11 - 5) / 8.0 for k in range(2 * n)]
        d = {"format": fmt,
             "length_start_s": -(n + 1) * interval if start is None else start,
             "length_end_s": n * interval if end is None else end,
             "sample_interval_s": interval,
             "lists": {"seismic_spectrum": {"x": [0, 125], "y": [1, 0.5]},
                       "operator": {"x": times, "y": values}}}
        for key in drop:
            d.pop(key, None)
        return json.dumps(d, indent=2).encode() + b"\n"

    write(t, "whole_length", dump())
    write(t, "odd_length", dump(samples=8, start=-2.5 * dt, end=2.5 * dt))
    write(t, "even_length", dump(samples=8, start=-3 * dt, end=3 * dt))
    write(t, "no_time_zero", dump(shift=dt / 2))
    write(t, "empty_length", dump(start=0.01, end=0.01))
    write(t, "null_sample", dump(y=[0.5, None, 1, 0.25, 0, -1, 2, 3, 4, 5]))
    write(t, "null_interval", dump().replace(b'"sample_interval_s": 0.004',
                                             b'"sample_interval_s": null'))
    write(t, "other_format", dump(fmt="nivra-design/1"))
    write(t, "no_lists", dump(drop=("lists",)))
    write(t, "no_length", dump(drop=("length_start_s",)))
    write(t, "array", b"[1, 2, 3]\n")
    write(t, "cut_short", dump()[:150])
    write(t, "not_utf8", b'{"format": "nivra-design/2\xff\xfe"}')
    write(t, "deep_nesting", b"[" * 2000 + b"]" * 2000)
    write(t, "big_numbers", dump(y=[1e308, -1e308, 1e-320, 0, 1, 2, 3, 4, 5, 6]))

    # Time-variant dumps: the shared values at the top, each window's lists
    # (its operator among them) and centre under "windows".
    def windows_dump(centres, samples=(5, 5), drop_operator=()):
        n = 5
        d = {"format": "nivra-design/3",
             "length_start_s": -(n + 1) * dt,
             "length_end_s": n * dt,
             "sample_interval_s": dt,
             "windows": []}
        for w, centre in enumerate(centres):
            m = samples[w] if w < len(samples) else n
            times = [(k - m - 1) * dt for k in range(2 * m)]
            values = [((k * (7 + w)) % 11 - 5) / 8.0 for k in range(2 * m)]
            lists = {"seismic_spectrum": {"x": [0, 125], "y": [1, 0.5]}}
            if w not in drop_operator:
                lists["operator"] = {"x": times, "y": values}
            d["windows"].append({"window_s": [centre - 0.2, centre + 0.2], "centre_s": centre,
                                 "lists": lists})
        return json.dumps(d, indent=2).encode() + b"\n"

    write(t, "two_windows", windows_dump([0.5, 1.5]))
    write(t, "three_windows", windows_dump([0.4, 0.9, 1.6], samples=(5, 5, 5)))
    write(t, "windows_out_of_order", windows_dump([1.5, 0.5]))
    write(t, "one_window", windows_dump([0.5]))
    write(t, "window_without_operator", windows_dump([0.5, 1.5], drop_operator=(1,)))
    write(t, "windows_of_other_lengths", windows_dump([0.5, 1.5], samples=(5, 7)))


LAS_HEADER = (b"~VERSION INFORMATION\n VERS.   2.0 : version of the format\n"
              b" WRAP.   NO  : one line per depth\n"
              b"~WELL INFORMATION\n NULL.   -999.25 : missing value\n"
              b" XCOORD.M 456000.5 : easting\n YCOORD.M 6780000.25 : northing\n")
LAS_CURVES = (b"~CURVE INFORMATION\n DEPT.M : depth\n RHOB.G/CC : density\n"
              b" DT.US/F : sonic\n AI.kg/m2s : impedance\n")
LAS_DATA = (b"~A DEPT RHOB DT AI\n1000.0 2.50 100.0 7.62e6\n1000.5 -999.25 110.5 7.1e6\n"
            b"1001.0 2.45 -999.25 -999.25\n1001.5 2.40 95.25 7.7e6\n")


def las_file():
    # The whole input is a LAS file's text.
    t = "las_file"
    plain = LAS_HEADER + LAS_CURVES + LAS_DATA
    write(t, "plain", plain)
    write(t, "feet_crlf_byte_order_mark", b"\xef\xbb\xbf" + plain.replace(b"DEPT.M", b"DEPT.FT")
          .replace(b"\n", b"\r\n"))
    write(t, "comments_tabs_other_sections",
          b"# by hand\n\n" + LAS_HEADER.replace(b" ", b"\t") + b"~P\n BHT.DEGC 35 : temp\n"
          b"~O\nfree text\n" + LAS_CURVES + b"# data\n" + LAS_DATA + b"\n# end\n")
    write(t, "location_lower_case",
          b"~v\n vers. 2 :\n wrap. no :\n~w\n loc. x=1.5; y=2.5 :\n~c\n dept.f :\n"
          b" rhob.kg/m3 :\n dt.usec/m :\n~a\n10 2400 400\n20 2500 410\n")
    write(t, "impedance_only", LAS_HEADER + b"~C\n DEPT.M :\n AI.kg/m2s :\n~A\n1 5e6\n2 6e6\n")
    write(t, "no_null_line", plain.replace(b" NULL.   -999.25 : missing value\n", b""))
    write(t, "every_row_null", LAS_HEADER + LAS_CURVES + b"~A\n1 -999.25 100 1\n2 2 -999.25 1\n")
    write(t, "sonic_zero", LAS_HEADER + LAS_CURVES + b"~A\n1 2.5 0 1\n")
    write(t, "density_unit_unknown", plain.replace(b"RHOB.G/CC", b"RHOB.LB/FT3"))
    write(t, "impedance_overflow", LAS_HEADER + LAS_CURVES + b"~A\n1 1e300 1e-300 1\n")
    write(t, "wrapped", plain.replace(b"WRAP.   NO", b"WRAP.   YES"))
    write(t, "version_1_2", plain.replace(b"VERS.   2.0", b"VERS.   1.2"))
    write(t, "count_mismatch", plain.replace(b"1000.0 2.50 100.0 7.62e6", b"1000.0 2.50 7.62e6"))
    write(t, "not_a_number", plain.replace(b"2.50", b"2,50"))
    write(t, "no_data_section", LAS_HEADER + LAS_CURVES)
    write(t, "no_data_lines", LAS_HEADER + LAS_CURVES + b"~A\n# none\n")
    write(t, "no_curve_section", LAS_HEADER + LAS_DATA)
    write(t, "bad_depth_unit", plain.replace(b"DEPT.M", b"DEPT.S"))
    write(t, "header_line_without_colon", plain.replace(b"DT.US/F : sonic", b"DT.US/F sonic"))
    write(t, "second_curve_section", LAS_HEADER + LAS_CURVES + LAS_CURVES + LAS_DATA)
    write(t, "section_after_data", plain + b"~O\n")
    write(t, "empty", b"")
    write(t, "binary", bytes((i * 37 + 11) % 256 for i in range(600)))
    write(t, "long_words", LAS_HEADER + b"~C\n DEPT.M :\n " + "\u00e9".encode() * 70
          + b".x :\n~A\n1 " + b"\x01" * 80 + b"\n")


def time_depth():
    # The whole input is a time-depth table's text.
    t = "time_depth"
    write(t, "plain", b"# depth twt\n0 0\n1000 0.8\n2000 1.4\n")
    write(t, "crlf_tabs_byte_order_mark", b"\xef\xbb\xbf0\t0\r\n\r\n  500\t0.41  \r\n1500 1.1\r\n")
    write(t, "extreme_numbers", b"-1.7e308 -1.7e308\n1.7e308 1.7e308\n")
    write(t, "subnormal_steps", b"0 0\n5e-324 1e-300\n1e-323 2e-300\n")
    write(t, "depth_repeated", b"0 0\n1000 0.8\n1000 0.9\n")
    write(t, "time_decreasing", b"0 0\n1000 0.8\n1500 0.7\n")
    write(t, "one_pair", b"0 0\n")
    write(t, "three_words", b"0 0 0\n1 1\n")
    write(t, "not_a_number", b"0 0\n1,5 0.8\n")
    write(t, "empty", b"")
    write(t, "binary", bytes((i * 151 + 3) % 256 for i in range(400)))
    # What the reader cleans (each target read is in m/s, ft/ms, ft/s and m/ms).
    write(t, "row_three_times", b"0 0\n200 0.21\n564.4 0.565\n564.4 0.565\n564.4 0.565\n1000 0.9\n")
    write(t, "last_row_out_of_order", b"0 0\n1000 0.9\n1932 1.732\n1885 1.698\n")
    write(t, "second_block_going_back_up",
          b"0 0\n500 0.5\n1000 0.9\n1500 1.3\n# second run\n750 0.7\n1000 0.9\n2000 1.7\n")
    write(t, "header_lines", b"# exported\nWell F03-2\nDepth(m)\tTime(s)\n0 0\n1000 0.9\n")
    write(t, "header_then_word", b"MD TWT\n0 0\nend\n")
    write(t, "header_only_decimal_commas", b"0,0 0,0\n1000,5 0,8\n")
    write(t, "milliseconds", b"MD TWT\n0 0\n564.4 565\n564.4 565\n1932 1732\n1885 1698\n")
    write(t, "twenty_seconds", b"0 0\n30000 20\n30001 20.000000000000004\n")
    write(t, "depth_two_times_far_apart", b"0 0\n1000 0.9\n1500 1.3\n2000 1.7\n1000 0.95\n")
    write(t, "time_falling_once_ordered", b"0 0\n2000 1.7\n1000 1.8\n")
    write(t, "depths_one_number_in_metres", b"0 0\n1.9000000000000004 1\n1.9000000000000006 2\n")
    write(t, "times_one_number_in_seconds", b"0 0\n1 1.9000000000000004\n2 1.9000000000000006\n")


def well_trace():
    # Byte 0: the byte order asked for (as segy_header) + 3 x the first
    # well's kind (0 lines, 1 position, 2 X/Y, 3 none) + 12 for X/Y at bytes
    # 73/77; bytes 1-8: the first well's inline and crossline, or 1-4 its
    # position (int32); 9-24: the second well's X and Y (doubles), all
    # little-endian; the rest is the file.
    t = "well_trace"
    lines_kind, position_kind, xy_kind, none_kind = 0, 3, 6, 9
    source_xy = 12

    def prefix(order, il, xl, x, y):
        return bytes([order]) + struct.pack("<iidd", il, xl, x, y)

    def placed(data, scalar, little=False, samples=16, coordinates=None, xy_at=(180, 184)):
        """data with each trace's X/Y (bytes 181-188, or those xy_at gives
        0-based) and their scalar (bytes 71-72) set: trace t at
        X = 1000 + 20 t, Y = 5000 m unless coordinates(t) gives the raw
        values."""
        order = "<" if little else ">"
        out = bytearray(data)
        size = 240 + samples * 4
        for trace in range((len(out) - 3600) // size):
            at = 3600 + trace * size
            metres = (1000 + 20 * trace, 5000)
            if coordinates:
                raw = coordinates(trace)
            elif scalar < 0:
                raw = (metres[0] * -scalar, metres[1] * -scalar)
            elif scalar > 0:
                raw = (metres[0] // scalar, metres[1] // scalar)
            else:
                raw = metres
            struct.pack_into(order + "i", out, at + xy_at[0], raw[0])
            struct.pack_into(order + "i", out, at + xy_at[1], raw[1])
            struct.pack_into(order + "h", out, at + 70, scalar)
        return bytes(out)

    write(t, "lines_and_scalar_minus_100",
          prefix(0, 1, 2, 1019.0, 5003.0) + placed(segy(), -100))
    write(t, "scalar_10_little", prefix(2, 1, 3, 1041.0, 4990.0) + placed(segy(little=True), 10,
                                                                            little=True))
    write(t, "scalar_0_equal_distances", prefix(0, 1, 1, 1010.0, 5000.0) + placed(segy(), 0))
    write(t, "no_coordinates", prefix(0, 1, 3, 1000.0, 5000.0) + segy())
    write(t, "lines_missing", prefix(0, 2, 1, 1000.0, 5000.0) + placed(segy(), -100))
    write(t, "extreme_coordinates",
          prefix(1, 1, 1, 1e308, -1e308)
          + placed(segy(), -32768, coordinates=lambda k: (-2**31, 2**31 - 1)))
    write(t, "well_not_a_number", prefix(0, 1, 2, math.nan, math.inf) + placed(segy(), 3))
    write(t, "not_segy", prefix(0, 0, 0, 0.0, 0.0) + b"not a volume\n" * 300)
    write(t, "position_second", prefix(position_kind, 2, 0, 1019.0, 5003.0)
          + placed(segy(), -100))
    write(t, "position_beyond_the_file", prefix(position_kind + 2, 4, 0, 1019.0, 5003.0)
          + placed(segy(little=True), 1, little=True))
    write(t, "xy_as_given", prefix(xy_kind, 0, 0, 1041.0, 4990.0) + placed(segy(), 10))
    write(t, "none", prefix(none_kind, 1, 2, 1019.0, 5003.0) + placed(segy(), -100))
    write(t, "xy_at_source_bytes_scalar_minus_10",
          prefix(xy_kind + source_xy, 0, 0, 1021.0, 5000.0)
          + placed(segy(), -10, xy_at=(72, 76)))


def volume_section():
    # Byte 0: the byte order asked for (as segy_header); byte 1: the choice,
    # 0 inline, 1 crossline, 2 trace range; bytes 2-13: the line number and the
    # range's first and last trace (positions in the file from 1; int32,
    # little-endian); the rest is the file.
    t = "volume_section"

    def prefix(order, kind, line=0, first=0, last=0):
        return bytes([order, kind]) + struct.pack("<iii", line, first, last)

    write(t, "inline_1", prefix(0, 0, 1) + segy())
    write(t, "crossline_2_little", prefix(2, 1, 2) + segy(little=True))
    write(t, "range_1_to_3_ibm", prefix(0, 2, 0, 1, 3) + segy(fmt=1))
    write(t, "range_one_trace_int16", prefix(0, 2, 0, 2, 2) + segy(fmt=3))
    write(t, "inline_absent", prefix(0, 0, 7) + segy())
    write(t, "range_past_the_end", prefix(0, 2, 0, 2, 4) + segy())
    write(t, "range_reversed", prefix(0, 2, 0, 3, 2) + segy())
    write(t, "range_negative", prefix(0, 2, 0, -5, 1) + segy())
    write(t, "range_from_0", prefix(0, 2, 0, 0, 2) + segy())
    write(t, "delay_differs", prefix(0, 0, 1) + segy(delays={0: 40}))
    write(t, "not_segy", prefix(0, 0, 0) + b"not a volume\n" * 300)


def session_file():
    # The whole input is a session file's text (docs/session.md).
    t = "session_file"

    def fingerprint(path, size=1234):
        return {"path": path, "sizeBytes": size, "modifiedNs": 1700000000123456789,
                "sha256": "ab" * 32, "hashed": "whole" if size <= 64 << 20 else "edges"}

    design = {"mode": "SB", "confirmedKaiserBeta": 35, "runBetaText": "35",
              "polarity": "Europe", "amplitudeThreshold": 0.30000000000000004,
              "regressionLowLog10": 0.9030899869919435, "regressionHighLog10": 1.7781512503836436,
              "fitPointsSelectedByLimits": True, "lengthStartS": -0.162, "lengthEndS": 0.16,
              "samplesText": "81"}
    display = {"grid": True, "legend": False, "kaiserCurve": True, "legendCorner": "top-left"}
    text_pair = {"format": "nivra-session", "version": 1, "decimalSeparator": ",",
                 "thousandsSeparator": ".",
                 "seismic": {"kind": "text-spectrum", "file": fingerprint("in/seismic.txt"),
                             "volume": None},
                 "well": {"kind": "text-spectrum", "file": fingerprint("/data/well.txt"),
                          "wells": None, "options": None},
                 "design": design, "display": display, "window": None}
    volume = {"windowS": [0.1, 1.5], "inlines": [1001, 1010], "crosslines": None,
              "inlineByte": 189, "crosslineByte": 193, "every": 2, "nfft": 1024, "threads": 0,
              "byteOrder": "detect"}
    wells = [{"las": fingerprint("wells/a.las"), "timeDepth": fingerprint("wells/a_td.txt"),
              "volumeTrace": [1002, 2011]},
             {"las": fingerprint("/w/b.las"), "timeDepth": fingerprint("/w/b td.txt"),
              "volumeTrace": None}]
    options = {"windowS": [0.5, 1.5], "sampleIntervalS": 0.004, "nfft": None,
               "impedanceCurve": None, "densityCurve": "RHOB", "sonicCurve": "DT"}
    logs = dict(text_pair, decimalSeparator=".", thousandsSeparator=",",
                seismic={"kind": "segy-volume", "file": fingerprint("survey.sgy", 100 << 20),
                         "volume": volume},
                well={"kind": "las-logs", "file": None, "wells": wells, "options": options},
                window={"x": 10, "y": 20, "width": 1200, "height": 800, "maximized": False})
    empty = dict(text_pair, seismic=None, well=None)

    def dump(value):
        return (json.dumps(value, indent=2) + "\n").encode()

    write(t, "text_pair_comma", dump(text_pair))
    write(t, "volume_and_wells", dump(logs))
    write(t, "nothing_loaded", dump(empty))
    rows = [{"las": "wells/a.las", "timeDepth": "wells/a_td.txt", "use": True,
             "inline": "1002", "crossline": "2011"},
            {"las": "/w/c.las", "timeDepth": "/w/c td.txt", "use": False,
             "inline": " 99999", "crossline": ""}]
    write(t, "wells_window_rows", dump(dict(logs, version=2, wellRows=rows)))
    units = [dict(w, timeDepthUnits={"time": "ms", "depth": "ft"}) for w in wells]
    write(t, "table_units", dump(dict(logs, version=3, wellRows=[],
                                      well=dict(logs["well"], wells=units))))
    unit_rows = [dict(r, timeDepthUnits={"time": "s", "depth": "m"}) for r in rows]
    unit_rows[1]["timeDepthUnits"] = {"time": "ms", "depth": "ft"}
    s_and_m = [dict(w, timeDepthUnits={"time": "s", "depth": "m"}) for w in wells]
    write(t, "rows_with_units", dump(dict(logs, version=3, wellRows=unit_rows,
                                          well=dict(logs["well"], wells=s_and_m))))
    placements = [dict(wells[0]), dict(wells[1], placement="trace:17"),
                  dict(wells[1], placement="xy"), dict(wells[1], placement="none")]
    placements = [dict(w, timeDepthUnits={"time": "s", "depth": "m"}) for w in placements]
    placement_rows = [dict(r, timeDepthUnits={"time": "s", "depth": "m"}) for r in rows]
    placement_rows[1] = dict(placement_rows[1], inline="", crossline="", placement="Trace:x")
    write(t, "placements_and_xy_bytes",
          dump(dict(logs, version=3, wellRows=placement_rows,
                    well=dict(logs["well"], wells=placements,
                              options=dict(options, xByte=73, yByte=77)))))
    write(t, "placement_with_volume_trace",
          dump(dict(logs, version=3, wellRows=[],
                    well=dict(logs["well"], wells=[dict(placements[0], placement="none")]))))
    write(t, "later_version", dump(dict(empty, version=4)))
    write(t, "mode_unknown", dump(dict(empty, design=dict(design, mode="XX"))))
    write(t, "threshold_as_text", dump(dict(empty, design=dict(design, amplitudeThreshold="1"))))
    write(t, "truncated", dump(logs)[:700])
    write(t, "number_too_large", dump(empty).replace(b"-0.162", b"-1e999"))
    write(t, "not_json", b"format = nivra-session\n")
    write(t, "deep_nesting", b"[" * 2000 + b"]" * 2000)


def operator_formats():
    # First byte: bit 0 clear a wavelet file's text, set a SEG-Y operator.
    t = "operator_formats"
    crlf = "\r\n"

    def wavelet(interval="0.004", count="3", zero="1", samples=("-0.5", "1", "-0.5"),
                first="NIVRA OPERATOR WAVELET 1"):
        return crlf.join([first, "Sample interval (s): " + interval,
                          "Number of samples: " + count,
                          "Time-zero sample (0-based): " + zero, "Samples:", *samples]) + crlf

    write(t, "wavelet_point", b"\x00" + wavelet().encode())
    write(t, "wavelet_comma_even", b"\x00" + wavelet("0,002", "4", "2",
                                                      ("0,25", "-1,5", "1E-3", "0")).encode())
    write(t, "wavelet_lf_bom", b"\x00\xef\xbb\xbf" + wavelet().replace(crlf, "\n").encode())
    write(t, "wavelet_count_short", b"\x00" + wavelet(count="5").encode())
    write(t, "wavelet_zero_outside", b"\x00" + wavelet(zero="3").encode())
    write(t, "wavelet_huge_count", b"\x00" + wavelet(count="2147483647").encode())
    write(t, "wavelet_negative_zero", b"\x00" + wavelet(zero="-1").encode())
    write(t, "wavelet_interval_zero", b"\x00" + wavelet(interval="0").encode())
    write(t, "wavelet_other_version", b"\x00" + wavelet(first="NIVRA OPERATOR WAVELET 2").encode())
    write(t, "wavelet_header_only", b"\x00" + wavelet(count="0", samples=()).encode())

    def operator(delay, scalar, samples=5, interval=4000, traces=1):
        data = bytearray(segy(fmt=5, samples=samples, interval=interval, traces=traces,
                              delays={0: delay}))
        struct.pack_into(">h", data, 3600 + 214, scalar)
        return bytes(data)

    write(t, "segy_whole_ms", b"\x01" + operator(-8, 1))
    write(t, "segy_tenths", b"\x01" + operator(-15, -10, samples=7, interval=500))
    write(t, "segy_scalar_zero", b"\x01" + operator(-8, 0))
    write(t, "segy_multiplier", b"\x01" + operator(-1, 10, samples=7, interval=5000))
    write(t, "segy_positive_delay", b"\x01" + operator(4, 1))
    write(t, "segy_between_samples", b"\x01" + operator(-6, 1))
    write(t, "segy_past_last_sample", b"\x01" + operator(-20, 1))
    write(t, "segy_odd_scalar", b"\x01" + operator(-8, 7))
    write(t, "segy_most_negative", b"\x01" + operator(-32768, -32768))
    write(t, "segy_two_traces", b"\x01" + operator(-8, 1, traces=2))
    write(t, "segy_truncated", b"\x01" + operator(-8, 1)[:-3])


MASK64 = (1 << 64) - 1
XXH_P1, XXH_P2, XXH_P3 = 0x9E3779B185EBCA87, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9
XXH_P4, XXH_P5 = 0x85EBCA77C2B2AE63, 0x27D4EB2F165667C5


def xxh64(data, seed=0):
    """XXH64 as its published description gives it."""
    def rotl(x, r):
        return ((x << r) | (x >> (64 - r))) & MASK64

    def rnd(acc, lane):
        return rotl((acc + lane * XXH_P2) & MASK64, 31) * XXH_P1 & MASK64

    def u64(at):
        return int.from_bytes(data[at:at + 8], "little")

    n, at = len(data), 0
    if n >= 32:
        v = [(seed + XXH_P1 + XXH_P2) & MASK64, (seed + XXH_P2) & MASK64, seed,
             (seed - XXH_P1) & MASK64]
        while n - at >= 32:
            v = [rnd(v[i], u64(at + 8 * i)) for i in range(4)]
            at += 32
        h = (rotl(v[0], 1) + rotl(v[1], 7) + rotl(v[2], 12) + rotl(v[3], 18)) & MASK64
        for lane in v:
            h = ((h ^ rnd(0, lane)) * XXH_P1 + XXH_P4) & MASK64
    else:
        h = (seed + XXH_P5) & MASK64
    h = (h + n) & MASK64
    while n - at >= 8:
        h = (rotl(h ^ rnd(0, u64(at)), 27) * XXH_P1 + XXH_P4) & MASK64
        at += 8
    if n - at >= 4:
        h = (rotl(h ^ (int.from_bytes(data[at:at + 4], "little") * XXH_P1 & MASK64), 23)
             * XXH_P2 + XXH_P3) & MASK64
        at += 4
    while at < n:
        h = rotl(h ^ (data[at] * XXH_P5 & MASK64), 11) * XXH_P1 & MASK64
        at += 1
    h ^= h >> 33
    h = h * XXH_P2 & MASK64
    h ^= h >> 29
    h = h * XXH_P3 & MASK64
    return h ^ (h >> 32)


def journal_header(writer=0, operators=((0x1234, 20),), options=((b"output format", b"5"),),
                   traces=100, per_block=16, version=1, whole=1):
    """An apply journal's header (docs/apply-journal.md), its checksum last."""
    body = struct.pack("<IqqQB", writer, 524288, 1765000000123456789, 4242, whole)
    body += b"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"
    body += struct.pack("<qqq", traces, per_block, -(-traces // per_block))
    body += struct.pack("<I", len(operators))
    for checksum, zero in operators:
        body += struct.pack("<Qq", checksum, zero)
    body += struct.pack("<I", len(options))
    for key, value in options:
        body += struct.pack("<I", len(key)) + key + struct.pack("<I", len(value)) + value
    head = b"NIVRAJNL" + struct.pack("<II", version, 8 + 8 + len(body) + 8) + body
    return head + struct.pack("<Q", xxh64(head))


def journal_record(header, block, checksum):
    seed = int.from_bytes(header[-8:], "little")
    fields = struct.pack("<qQ", block, checksum)
    return fields + struct.pack("<Q", xxh64(fields, seed))


def apply_journal():
    # First byte: bit 0 seals the header's checksum, bit 1 every record's.
    t = "apply_journal"
    h = journal_header()
    records = b"".join(journal_record(h, b, 0xC0FFEE + b) for b in (0, 3, 1, 3))
    write(t, "valid", b"\x00" + h + records)
    write(t, "valid_sealed", b"\x03" + h + records)
    write(t, "header_only", b"\x00" + h)
    write(t, "reserved_zeros", b"\x00" + h + records[:48] + bytes(24 * 4))
    write(t, "torn_last_record", b"\x00" + h + records[:-9])
    bad = bytearray(records)
    bad[24 + 17] ^= 0x10
    write(t, "bad_record_checksum", b"\x00" + h + bytes(bad))
    write(t, "block_outside_grid", b"\x00" + h + journal_record(h, 7, 1))
    bad = bytearray(h)
    bad[-1] ^= 0x01
    write(t, "bad_header_checksum", b"\x00" + bytes(bad) + records)
    write(t, "version_2", b"\x01" + journal_header(version=2))
    write(t, "not_a_journal", b"\x00" + b"C 1 CLIENT" + bytes(30))
    write(t, "truncated_header", b"\x00" + h[:100])
    tv = journal_header(writer=7, operators=((1, 0), (2, 31), (3, 64)),
                        options=((b"output format", b"1"), (b"byte order", b"little"),
                                 (b"taper", b"")))
    write(t, "time_variant_three_windows", b"\x03" + tv + journal_record(tv, 6, 99))
    write(t, "repeated_option", b"\x03" + journal_header(options=((b"k", b"1"), (b"k", b"2"))))
    write(t, "no_trace", b"\x03" + journal_header(traces=0, per_block=1))


def main():
    spectrum_reader()
    number_syntax()
    format_general()
    design_run()
    operator_file()
    segy_header()
    operator_dump()
    las_file()
    time_depth()
    well_trace()
    volume_section()
    session_file()
    operator_formats()
    apply_journal()


if __name__ == "__main__":
    main()
