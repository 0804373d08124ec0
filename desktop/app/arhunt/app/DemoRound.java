package arhunt.app;

import java.util.function.Consumer;

/**
 * The demo's round as an app plays it: the steps of arhunt-sim's demo scenario
 * (content/Scenarios/demo-round.json) with its pictures taken at the same moments, from the
 * start-up to a round run out, the replay with every find made, the result and the award.
 */
final class DemoRound {
    static final String[] TRACKER_ON = {"\"kind\":\"ar\"", "\"event\":\"tracker\"", "\"on\":true"};
    static final String[] RECOGNISED = {"\"kind\":\"ar\"", "\"event\":\"recognised\""};
    static final String[] COUNTDOWN = {"\"kind\":\"bus\"", "\"name\":\"SetCountDown\""};
    static final String[] TAPPED = {"\"kind\":\"model\"", "\"event\":\"tapped\""};

    /** The "model" "tapped" line of the model at `place`. */
    static String[] tapped(int place) {
        return new String[] {"\"kind\":\"model\"", "\"event\":\"tapped\"", "\"place\":" + place + ","};
    }

    static final String[] RESULT_SHOWN = {"\"kind\":\"ui\"", "\"window\":\"UI_OverWindow\"", "\"path\":\"\"",
            "\"change\":\"visible\"", "\"value\":true"};

    private DemoRound() {}

    /**
     * As the scenario does, a tap's step waits for any model's tapped line: a model placed nearer
     * in the same direction may take the tap, and is a find as good.
     * `shoot` takes a named screenshot, `hang` hangs the poster where the scenario hangs it,
     * `tapResult` taps the result window's button (its replay and award buttons share the place).
     */
    static RoundSteps steps(RoundSteps round, Consumer<String> shoot, RoundSteps.Action hang, Runnable tapResult) {
        return round.until("01-scan", TRACKER_ON, 20).waitFor(0.5).screenshot("01-scan", shoot)
                .act(hang).until("02-recognised", RECOGNISED, 5).screenshot("02-recognised", shoot)
                .waitFor(2.0).screenshot("03-entry-countdown", shoot)
                .until("the round's countdown", COUNTDOWN, 10)
                .face(211, 1.5).waitFor(0.5).screenshot("04-search", shoot)
                .face(215, 1.5).waitFor(0.5)
                .until("05-time-out", RESULT_SHOWN, 70).waitFor(0.5).screenshot("05-time-out", shoot)
                .act(tapResult::run)
                .look(0, 0).until("06-replay-recognised", RECOGNISED, 20).screenshot("06-replay-recognised", shoot)
                .until("the replay's countdown", COUNTDOWN, 10)
                .face(121, 1.0).waitFor(0.3).tapModel(121).until("the tap on 121", TAPPED, 2)
                .waitFor(0.6).screenshot("07-tapped", shoot)
                .face(125, 1.5).waitFor(0.3).tapModel(125).until("the tap on 125", TAPPED, 2)
                .face(127, 1.0).waitFor(0.3).tapModel(127).until("the tap on 127", TAPPED, 2)
                .waitFor(1.0).screenshot("08-result", shoot)
                .act(tapResult::run).waitFor(0.5);
    }
}
