"""The harness's counts and its report."""

from collections import Counter, OrderedDict

from ledger import KINDS as LEDGER_KINDS
from trials import CORRUPT, NOT_CONTINUED, NOT_LANDED, UNFINISHED

KILL_KINDS = (("random", "random"), ("before", "before-save"), ("after", "after-save"))
MAX_PROBLEMS_SHOWN = 20
CHECK_LABELS = ((CORRUPT, "corrupt stores"), (NOT_LANDED, "records not equal to a landed save"),
                (NOT_CONTINUED, "boards not continued as saved"), (UNFINISHED, "runs not finished as planned"))


class Tally:
    def __init__(self):
        self.kills = Counter()  # trial kind -> kills
        self.not_killed = Counter()  # trial kind -> runs that ended before their kill
        self.restarts = 0
        self.baselines = 0
        self.chains = 0
        self.problems = Counter()  # check -> count
        self.findings = Counter()  # (ledger kind, happened) -> count
        self.problem_lines = []
        # (scenario, signature) -> [count, example finding, trial title, directory]
        self.finding_examples = OrderedDict()

    def add(self, result, kept):
        trial = result.trial
        if trial.kind == "baseline":
            self.baselines += 1
        elif result.killed:
            self.kills[trial.kind] += 1
        else:
            self.not_killed[trial.kind] += 1
        self.restarts += result.restarted
        self.chains += 1
        where = f" (kept in {result.directory})" if kept else ""
        for p in result.problems:
            self.problems[p.check] += 1
            self.problem_lines.append(f"{p.check}: {trial.title()}{where}\n    " + p.message.replace("\n", "\n    "))
        for f in result.findings:
            self.findings[(f.kind, f.happened)] += 1
            key = (trial.scenario.name, f.signature())
            entry = self.finding_examples.setdefault(key, [0, f, trial.title(), result.directory if kept else ""])
            entry[0] += 1
            if kept and not entry[3]:
                entry[3] = result.directory

    def failed(self):
        return bool(sum(self.problems.values()) or sum(self.findings.values()))

    def report(self, header):
        lines = [header, ""]
        kills = "   ".join(f"{label} {self.kills[kind]}" for kind, label in KILL_KINDS)
        ended = "   ".join(f"{label} {self.not_killed[kind]}" for kind, label in KILL_KINDS)
        lines.append(f"  {'kills':<36}{kills}   (total {sum(self.kills.values())})")
        lines.append(f"  {'runs that ended before their kill':<36}{ended}")
        lines.append(f"  {'uninterrupted runs (baselines)':<36}{self.baselines}")
        lines.append(f"  {'restarts':<36}{self.restarts}")
        for check, label in CHECK_LABELS:
            lines.append(f"  {label:<36}{self.problems[check]}")
        lines.append(f"  {'ledger over ' + str(self.chains) + ' chains of saves':<36}window  happened")
        for kind in LEDGER_KINDS:
            lines.append(f"    {kind:<34}{self.findings[(kind, False)]:>6}  {self.findings[(kind, True)]:>8}")
        if self.finding_examples:
            lines += ["", "Ledger findings (window: a split save that evened out; happened: stars or items "
                      "paid, granted or lost for real):"]
            for (scenario, signature), (count, finding, title, directory) in self.finding_examples.items():
                lines.append(f"  {count} x [{scenario}] {signature}")
                if finding.note:
                    lines.append(f"      {finding.note}")
                lines.append(f"      e.g. {title}" + (f", kept in {directory}" if directory else ""))
                for t in finding.transitions:
                    lines.append("      " + t.line())
        if self.problem_lines:
            lines += ["", "Problems:"]
            lines += ["  " + p for p in self.problem_lines[:MAX_PROBLEMS_SHOWN]]
            if len(self.problem_lines) > MAX_PROBLEMS_SHOWN:
                lines.append(f"  ... and {len(self.problem_lines) - MAX_PROBLEMS_SHOWN} more")
        return "\n".join(lines)
