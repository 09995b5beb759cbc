#!/usr/bin/env python3
"""Prints the benchmark table from the results scripts/bench gathered in DIR.

Usage: table.py DIR. DIR holds Google Benchmark JSON files (catalog.json, fill.json,
largest.json, ping.json, and one per other benchmark executable), peer.json from peer.py, and
startup-kinovra.txt and startup-bare.txt from x11_probe. Prints one Markdown table: each figure,
its goal, Kinovra's value, the peer's value, the ratio, and whether the goal is met; then any
other benchmark's figures. Exit status 0 when every goal is met, 1 otherwise.
"""

import json
import sys
from pathlib import Path

ROWS_TEXT = {2000: '2,000', 20000: '20,000', 100000: '100,000', 277000: '277,000'}


def load_benchmarks(path):
    if not path.exists():
        return {}
    runs = json.loads(path.read_text())['benchmarks']
    return {run['name'].split('/iterations')[0].split('/manual_time')[0]: run for run in runs}


def startup(path):
    if not path.exists():
        return {}
    return {key: float(value) for key, value in
            (item.split('=') for item in path.read_text().split())}


def cpu_ms(run):
    scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[run['time_unit']]
    return run['cpu_time'] * scale


class Table:
    def __init__(self):
        self.rows = []
        self.failed = 0

    def add(self, figure, goal, ours, peer='', ratio='', met=None):
        if met is False:
            self.failed += 1
        mark = '' if met is None else ('yes' if met else '**no**')
        self.rows.append((figure, goal, ours, peer, ratio, mark))

    def missing(self, figure, goal):
        self.add(figure, goal, 'not measured', met=False)

    def print(self):
        header = ('Figure', 'Goal', 'Kinovra', 'Peer', 'Ratio', 'Met')
        print('| ' + ' | '.join(header) + ' |')
        print('|' + '|'.join('---' for _ in header) + '|')
        for row in self.rows:
            print('| ' + ' | '.join(row) + ' |')


def fill_rows(table, fill):
    for rows in (2000, 20000, 100000):
        run = fill.get(f'BM_ListFill/{rows}')
        naive = fill.get(f'BM_NaiveQtLoop/{rows}')
        text = ROWS_TEXT[rows]
        graded = rows != 2000
        if not run:
            table.missing(f'Fill {text} rows', '≤ 0.05 ms/row')
            continue
        loop = run['loop_ms_per_row']
        load = run['load_ms_per_row']
        if int(run['listed_rows']) != rows:
            table.add(f'Fill {text} rows: rows listed', f'{rows:,}', f'{int(run["listed_rows"]):,}',
                      met=False)
        if naive:
            speedup = naive['loop_ms_per_row'] / loop
            table.add(f'Fill {text} rows: row loop, ms per row',
                      '≤ 0.05, ≥ 20× the naive loop' if graded else '',
                      f'{loop:.4f}', f'naive Qt loop {naive["loop_ms_per_row"]:.3f}',
                      f'{speedup:.0f}×', (loop <= 0.05 and speedup >= 20) if graded else None)
        else:
            table.add(f'Fill {text} rows: row loop, ms per row', '≤ 0.05' if graded else '',
                      f'{loop:.4f}', met=(loop <= 0.05) if graded else None)
        table.add(f'Fill {text} rows: whole load (click to last row), ms per row',
                  '≤ 0.05' if graded else '', f'{load:.4f}',
                  met=(load <= 0.05) if graded else None)
        table.add(f'Fill {text} rows: of which download / conversion and regex run / the rest '
                  'before the first row, ms', '',
                  f'{run["download_ms"]:.0f} / {run["match_ms"]:.0f} / '
                  f'{run["before_loop_ms"]:.0f}')
        drawn = run.get('shot_drawn_share', 0) > 0.02 and run.get('scroll_bar_grew', 0) >= 1
        table.add(f'Fill {text} rows: screenshots during the fill show rows, scroll bar grows',
                  'yes', 'yes' if drawn else 'no', met=drawn if graded else None)
        if graded:
            memory = run['list_bytes_per_row']
            table.add(f'Memory of the list, {text} rows, bytes per row', '≤ 500',
                      f'{memory:.0f}', met=memory <= 500)


def largest_rows(table, largest):
    run = largest.get('BM_ListFillLargestPage/277000')
    if not run:
        table.missing('Largest page (277,000 rows)', '≤ 30 s')
        return
    seconds = run['real_time'] / 1e3
    listed = int(run['listed_rows'])
    table.add(f'Load a {run["page_mib"]:.1f} MiB page of 277,000 valid rows, s', '≤ 30, every row',
              f'{seconds:.1f}, {listed:,} rows listed', met=seconds <= 30 and listed == 277000)
    idle = run['idle_rss_mib']
    page = run['page_mib']
    peak = run['peak_rss_mib']
    limit = idle + 8 * page
    table.add('Peak resident memory loading it, MiB', f'≤ idle + 8 × page = {limit:.0f}',
              f'{peak:.0f} (idle {idle:.0f} + {run["peak_over_idle_pages"]:.2f} × page)',
              met=peak <= limit)


def ping_rows(table, ping):
    run = ping.get('BM_ListFillPinged/100000')
    if not run or 'ping_max_ms' not in run:
        table.missing('Window answers pings during a 100,000-row load', '≤ 50 ms')
        return
    table.add('Longest ping answer during a 100,000-row load, ms (row loop alone)', '≤ 50',
              f'{run["ping_max_ms"]:.0f} ({run["ping_max_loop_ms"]:.0f})',
              f'{int(run["pings"])} pings', met=run['ping_max_ms'] <= 50)


def selector_rows(table, fill):
    combo = fill.get('BM_AddComboItems/100000')
    if combo:
        table.add('100,000 AddComboItem calls, ms', '< 1000', f'{combo["real_time"]:.0f}',
                  met=combo['real_time'] < 1000)
    else:
        table.missing('100,000 AddComboItem calls', '< 1000 ms')
    delete = fill.get('BM_DeleteAllRows/100000')
    if delete:
        table.add('DeleteAllRows of 100,000 rows, ms', '', f'{delete["real_time"]:.1f}')


def startup_rows(table, kinovra, bare):
    if not kinovra:
        table.missing('Start to window shown', '≤ 100 ms')
        return
    table.add('Start to window shown, ms', '≤ 100', f'{kinovra["startup_ms"]:.0f}',
              f'bare Qt window {bare.get("startup_ms", 0):.0f}', '',
              kinovra['startup_ms'] <= 100)
    table.add('Idle resident memory, MiB', '≤ 45', f'{kinovra["idle_rss_mib"]:.1f}',
              f'bare Qt window {bare.get("idle_rss_mib", 0):.1f}', '',
              kinovra['idle_rss_mib'] <= 45)


def text_rows(table, catalog, peer):
    rows = 20700
    for name, figure, peer_key, goal_python, extra in (
            ('BM_Utf8ToGbk', 'Utf8ToGbk', 'convert_ms', 4, 'BM_IconvPass'),
            ('BM_Extract', 'Extraction (Create, MatchCount, every SubMatchText)', 'extract_ms', 5,
             None)):
        small = catalog.get(f'{name}/{rows}')
        large = catalog.get(f'{name}/{rows * 10}')
        if not small or not large:
            table.missing(figure, '')
            continue
        ours = cpu_ms(small)
        if extra and catalog.get(f'{extra}/{rows}'):
            iconv = cpu_ms(catalog[f'{extra}/{rows}'])
            table.add(f'{figure}, 5 MB list page, ms', '≥ 3× one iconv pass', f'{ours:.2f}',
                      f'iconv {iconv:.2f}', f'{iconv / ours:.1f}×', iconv / ours >= 3)
        if peer:
            python = peer[peer_key]['1']
            table.add(f'{figure}, 5 MB list page, ms', f'≥ {goal_python}× Python', f'{ours:.2f}',
                      f'Python {python:.2f}', f'{python / ours:.1f}×',
                      python / ours >= goal_python)
        else:
            table.missing(f'{figure} beside Python', f'≥ {goal_python}× Python')
        # The growth is taken from a cold cache at both sizes (the *Cold benchmarks): warm, a
        # 5 MB page stays in this machine's last-level cache between iterations and a 50 MB one
        # cannot. The warm growth is shown beside it.
        warm_growth = cpu_ms(large) / ours
        cold_small = catalog.get(f'{name}Cold/{rows}')
        cold_large = catalog.get(f'{name}Cold/{rows * 10}')
        growth = cpu_ms(cold_large) / cpu_ms(cold_small) if cold_small and cold_large \
            else warm_growth
        python_growth = (f'Python {peer[peer_key]["10"] / peer[peer_key]["1"]:.1f}×'
                         if peer else '')
        table.add(f'{figure}, 50 MB page over 5 MB page, from a cold cache', '≤ 11×',
                  f'{growth:.1f}× (warm {warm_growth:.1f}×)', python_growth, '', growth <= 11)
        if name == 'BM_Extract':
            found = int(large.get('rows', 0))
            table.add('Rows found on the 50 MB page', f'{rows * 10:,}', f'{found:,}',
                      f'Python {peer["rows"]["10"]:,}' if peer else '', '',
                      found == rows * 10)
    title = catalog.get('BM_TitleDetails')
    if title and peer:
        ours = cpu_ms(title) * 1e3
        table.add('Four field cuts of a title page, µs', '', f'{ours:.1f}',
                  f'Python {peer["title_us"]:.1f}', f'{peer["title_us"] / ours:.1f}×')
    if peer:
        equal = all(peer['equal'].values())
        table.add("Python's results equal Kinovra's, byte for byte", 'yes',
                  'yes' if equal else 'no: ' + ', '.join(k for k, v in peer['equal'].items() if not v),
                  met=equal)


def other_rows(directory, known):
    lines = []
    for path in sorted(directory.glob('*.json')):
        if path.stem in known:
            continue
        for name, run in load_benchmarks(path).items():
            if run.get('run_type') == 'aggregate':
                continue
            lines.append(f'| {path.stem} {name} | {run["real_time"]:.2f} {run["time_unit"]} | '
                         f'{run["cpu_time"]:.2f} {run["time_unit"]} |')
    if lines:
        print()
        print('| Other benchmark | Time | CPU |')
        print('|---|---|---|')
        print('\n'.join(lines))


def main():
    directory = Path(sys.argv[1])
    fill = load_benchmarks(directory / 'fill.json')
    catalog = load_benchmarks(directory / 'catalog.json')
    peer_path = directory / 'peer.json'
    peer = json.loads(peer_path.read_text()) if peer_path.exists() else None

    table = Table()
    fill_rows(table, fill)
    largest_rows(table, load_benchmarks(directory / 'largest.json'))
    ping_rows(table, load_benchmarks(directory / 'ping.json'))
    selector_rows(table, fill)
    startup_rows(table, startup(directory / 'startup-kinovra.txt'),
                 startup(directory / 'startup-bare.txt'))
    text_rows(table, catalog, peer)
    table.print()
    other_rows(directory, {'fill', 'catalog', 'largest', 'ping', 'peer'})
    print()
    print(f'{table.failed} goal(s) not met.' if table.failed else 'Every goal is met.')
    return 1 if table.failed else 0


if __name__ == '__main__':
    sys.exit(main())
