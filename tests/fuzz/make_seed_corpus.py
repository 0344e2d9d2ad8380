#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

The seeds are small, readable cases of each input layout (see the comment at
the top of each *_fuzz.cpp): valid files of both kinds and locales, inputs
that a load or a run refuses, and boundary numbers. Run it again after
changing a layout; inputs that the fuzzer found and that are worth keeping are
added to the folders by hand next to these.
"""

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


def main():
    spectrum_reader()
    number_syntax()
    format_general()
    design_run()


if __name__ == "__main__":
    main()
