#!/usr/bin/env python3
"""The scraper a Python user would write with the standard library alone, timed on the same bytes
as Kinovra's benchmarks (bench/catalog_bench.cpp), and checked against Kinovra's own results.

Usage: peer.py DIR, where DIR holds what peer_data wrote. Prints one JSON object:
  convert_ms   {"1": ms, "10": ms}  UTF-8 decode and GBK encode of the 5 MB and 50 MB list page
  extract_ms   {"1": ms, "10": ms}  re.finditer with the list pattern, and its four groups
  title_us     the four field cuts of a title page
  rows         {"1": n, "10": n}    rows found
  equal        {name: bool}         whether each result equals Kinovra's, byte for byte
Times are the median CPU time (time.process_time) of several runs.
"""

import json
import re
import statistics
import sys
import time
from pathlib import Path

LIST_ROW = (
    '   <ul>\r\n    <li><span class="tt"></span><span class="xing_vb4"><a href="(.*?)" '
    'target="_blank">(.*?)</a></span> <span class="xing_vb5">(.*?)</span> '
    '<span class="xing_vb6">(.*?)</span></li>\r\n   </ul> '
)

TITLE_FIELDS = (
    ('电影名字：', '<h2>', '</h2> '),
    ('图片地址：', '<img class="lazy" src=', 'alt'),
    ('播放地址：', 'name="copy_sel', '</li> '),
    ('迅雷下载地址：magnet:?xt=urn', 'magnet:?xt=urn', '"'),
)


def convert(body):
    return body.decode('utf-8', 'replace').encode('gbk', 'replace')


def extract(text):
    return [match.groups() for match in re.finditer(LIST_ROW, text, re.IGNORECASE)]


def between(text, start, end):
    begin = text.find(start)
    if begin < 0:
        return ''
    begin += len(start)
    stop = text.find(end, begin)
    return text[begin:stop] if stop >= 0 else ''


def title_details(text):
    return '\r\n'.join(label + between(text, start, end) for label, start, end in TITLE_FIELDS)


def median_time(work, runs, loops=1):
    times = []
    for _ in range(runs):
        start = time.process_time()
        for _ in range(loops):
            work()
        times.append((time.process_time() - start) / loops)
    return statistics.median(times)


def main():
    data = Path(sys.argv[1])
    report = {'convert_ms': {}, 'extract_ms': {}, 'rows': {}, 'equal': {}}
    for scale, runs in (('1', 7), ('10', 3)):
        body = (data / f'list-{scale}.html').read_bytes()
        text = body.decode('utf-8', 'replace')
        report['convert_ms'][scale] = median_time(lambda: convert(body), runs) * 1e3
        report['extract_ms'][scale] = median_time(lambda: extract(text), runs) * 1e3

        report['equal'][f'convert-{scale}'] = convert(body) == (data / f'list-{scale}.gbk').read_bytes()
        rows = extract(text)
        report['rows'][scale] = len(rows)
        ours = (data / f'list-{scale}.rows').read_bytes().split(b'\0')[:-1]
        theirs = [group.encode('gbk', 'replace') for row in rows for group in row]
        report['equal'][f'extract-{scale}'] = theirs == ours

    title = (data / 'title.html').read_bytes().decode('utf-8', 'replace')
    report['title_us'] = median_time(lambda: title_details(title), 7, 2000) * 1e6
    report['equal']['title'] = (
        title_details(title).encode('gbk', 'replace') == (data / 'title.gbk').read_bytes())
    json.dump(report, sys.stdout, indent=1)
    print()


if __name__ == '__main__':
    main()
