// The command tree and matcher, the core commands and the configuration
// display, driven on a session record without a socket.
#include <gtest/gtest.h>

#include <crypt.h>

#include <cstring>
#include <string>
#include <vector>

#include "manual_clock.h"
#include "ov_cli.h"
#include "ov_command.h"
#include "ov_vty.h"
#include "pal_memory.h"
#include "thread.h"

namespace {

using mcore_test::g_now;
using mcore_test::manual_clock;

// Copies the live bytes of each chunk, from start up to end, in chain order, then resets the
// buffer. A second call therefore returns just what was written since the first, which lets a test
// compare one command's output exactly.
std::string drain(struct outbuf* b)
{
    std::string s;
    for (struct outbuf_chunk* c = b->head; c; c = c->next)
        s.append(reinterpret_cast<const char*>(c->data) + c->start, c->end - c->start);
    outbuf_reset(b);
    return s;
}

// Builds the command core anew for each test, with one session already in the enable node. Tests
// may set the node field directly to reach another mode; that skips "configure terminal" and so
// does not take the configuration lock.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 0;
        ov_time_set_source(manual_clock);
        master = thread_master_create();
        cli_core_init(1);
        vty_core_init();
        cli_test_commands_init();
        vty = make_vty(-1);
    }
    void TearDown() override
    {
        // Sessions go before the core and the thread master: the lock is given back and a pending
        // timeout cancelled while the structures behind them still exist, and before the record is
        // deleted.
        for (auto* v : vtys) {
            config_lock_release(v);
            if (v->t_timeout)
                thread_cancel(v->t_timeout);
            outbuf_free(v->obuf);
            outbuf_free(v->sb_buffer);
            delete v;
        }
        vty_core_free();
        cli_core_free();
        // These two settings outlive a session. "login" turns the password check on and "port-id
        // 5" changes the port, so both are put back to 0 for the next test in the process.
        vty_set_password_check(0);
        vty_set_cli_port_id(0);
        thread_master_free(master);
        ov_time_set_source(nullptr);
    }
    struct vty* make_vty(int fd)
    {
        // The empty parentheses zero the fields not set below, so TearDown can test t_timeout even
        // when no timer was ever started.
        auto* v = new struct vty();
        v->fd = fd;
        v->node = NODE_ENABLE;
        v->lines = -1;
        v->obuf = outbuf_create(100);
        v->sb_buffer = outbuf_create(1024);
        // The fixture owns the record from here on; a test must not free it, since TearDown does.
        vtys.push_back(v);
        return v;
    }
    // Runs a line on the session; returns the result code.
    int run(const char* line, struct command_element** el = nullptr, struct vty* v = nullptr)
    {
        // The words must outlive cmd_execute and are freed here afterwards, so a test may keep the
        // returned command element but not the words.
        vector words = cmd_split_line(line);
        int r = cmd_execute(words, v ? v : vty, el);
        cmd_free_words(words);
        return r;
    }
    std::string output(struct vty* v = nullptr) { return drain((v ? v : vty)->obuf); }
    std::vector<std::string> complete(const char* line, int* result)
    {
        vector words = cmd_split_line(line);
        // A line without words splits to null, but completion at an empty prompt still needs a
        // vector to hold the empty word added below.
        if (!words)
            words = vector_create(1);
        size_t n = strlen(line);
        // A trailing space means the cursor stands on a new word. "configure " becomes "configure"
        // and "", which asks for what may follow, while "con" stays one word, which asks how it
        // may end. The added word is heap-allocated because cmd_free_words releases it with the
        // rest.
        if (n == 0 || line[n - 1] == ' ')
            vector_add(words, strdup_word(""));
        char** c = cmd_complete(words, vty, result);
        std::vector<std::string> out;
        // The list ends at a null entry and may itself be null, which gives an empty result. The
        // strings are copied out before the list is freed.
        for (int i = 0; c && c[i]; i++)
            out.push_back(c[i]);
        cmd_free_completions(c);
        cmd_free_words(words);
        return out;
    }
    std::vector<std::string> describe(const char* line, int* result)
    {
        vector words = cmd_split_line(line);
        if (!words)
            words = vector_create(1);
        size_t n = strlen(line);
        if (n == 0 || line[n - 1] == ' ')
            vector_add(words, strdup_word(""));
        vector d = cmd_describe(words, vty, result);
        std::vector<std::string> out;
        // Each slot holds a desc whose word is copied; afterwards the vector is freed and the desc
        // entries are left alone.
        for (uint32_t i = 0; d && i < vector_active(d); i++)
            out.push_back(static_cast<struct desc*>(vector_slot(d, i))->cmd);
        if (d)
            vector_free(d);
        cmd_free_words(words);
        return out;
    }
    static char* strdup_word(const char* s) { return pal_mem_strdup(MTYPE_COMMAND_STRVEC, s); }

    struct thread_master* master = nullptr;
    // This member hides the type of the same name inside the class, so the type has to be written
    // "struct vty" here.
    struct vty* vty = nullptr;
    std::vector<struct vty*> vtys;
};

using Strings = std::vector<std::string>;

TEST_F(Cli, AbbreviatedWordsPickTheOneCommandTheyBegin)
{
    struct command_element* el = nullptr;
    EXPECT_EQ(run("sh ver", &el), CLI_SUCCESS);
    ASSERT_NE(el, nullptr);
    EXPECT_STREQ(el->string, "show version");
    EXPECT_NE(output().find("KestOS 5.6 (powerpc-unknown-linux-gnu) 03312003-Main\r\n"), std::string::npos);
    EXPECT_EQ(run("sh r", &el), CLI_SUCCESS);
    EXPECT_STREQ(el->string, "show running-config");
    // A word that begins a command but stops before its required words is incomplete; a word that
    // begins no command is no match. Callers can tell the two apart by the code.
    EXPECT_EQ(run("s"), CLI_INCOMPLETE);
    EXPECT_EQ(run("bogus"), CLI_NO_MATCH);
}

TEST_F(Cli, RangesChooseBetweenCommandsAndRefuseOutOfRangeWords)
{
    vty->node = NODE_VTY;
    struct command_element* el = nullptr;
    // Two commands share the first word and first range, and the number of words decides between
    // them: one number picks the short form, two pick the long one.
    EXPECT_EQ(run("exec-timeout 5", &el), CLI_SUCCESS);
    EXPECT_STREQ(el->string, "exec-timeout <0-35791>");
    EXPECT_EQ(run("exec-timeout 5 10", &el), CLI_SUCCESS);
    EXPECT_STREQ(el->string, "exec-timeout <0-35791> <0-2147483>");
    // 40000 is above 35791, so neither form fits and the matcher refuses the line before any
    // handler runs.
    EXPECT_EQ(run("exec-timeout 40000"), CLI_NO_MATCH);

    vty->node = NODE_ENABLE;
    EXPECT_EQ(run("terminal length 513"), CLI_NO_MATCH);
    EXPECT_EQ(run("terminal length 512"), CLI_SUCCESS);
    EXPECT_EQ(vty->lines, 512);
    // The range refuses a leading plus sign, although cmd_parse_number on its own reads "+7" as 7.
    EXPECT_EQ(run("terminal length +5"), CLI_NO_MATCH);
}

TEST_F(Cli, RestOfLineTakesEveryLaterWordAndStopsAtTwentyFourArguments)
{
    vty->node = NODE_CONFIG;
    EXPECT_EQ(run("banner motd hello default world"), CLI_SUCCESS);
    // Each word of the rest is stored with a space after it, hence the one at the end. "default"
    // is plain text here because it is not the first word after motd.
    EXPECT_STREQ(cli_host()->motd, "hello default world ");
    EXPECT_EQ(run("banner motd default"), CLI_SUCCESS);  // the keyword wins over the rest
    EXPECT_EQ(strstr(cli_host()->motd, "OvOS version 3.80"), cli_host()->motd + 2);

    std::string many = "banner motd";
    // The words w0 to w24 make 25 arguments, one over the limit. The keywords "banner" and "motd"
    // do not count: the line below with 24 arguments has 26 words and is accepted.
    for (int i = 0; i < 25; i++)
        many += " w" + std::to_string(i);
    EXPECT_EQ(run(many.c_str()), CLI_TOO_MANY_ARGS);
    std::string enough = "banner motd";
    for (int i = 0; i < 24; i++)
        enough += " w";
    EXPECT_EQ(run(enough.c_str()), CLI_SUCCESS);
}

TEST_F(Cli, CommentsAndEmptyLinesHoldNoWords)
{
    EXPECT_EQ(cmd_split_line("! a comment"), nullptr);
    EXPECT_EQ(cmd_split_line("   # other"), nullptr);
    EXPECT_EQ(cmd_split_line(""), nullptr);
    // Leading and repeated spaces make no empty words, and a "!" in mid-line ends the line,
    // leaving "show" and "version".
    vector w = cmd_split_line("  show   version ! rest");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(vector_active(w), 2u);
    cmd_free_words(w);
    EXPECT_EQ(run("show version ! anything"), CLI_SUCCESS);
}

TEST_F(Cli, CompletionOffersKeywordsOnly)
{
    int r;
    EXPECT_EQ(complete("con", &r), Strings{"configure"});
    EXPECT_EQ(r, CLI_COMPLETE_FULL);
    EXPECT_EQ(complete("configure ", &r), Strings{"terminal"});
    EXPECT_EQ(r, CLI_COMPLETE_FULL);
    // The next word is a number, which completion cannot offer. That is reported differently from
    // "zz", which fits no command at all.
    EXPECT_EQ(complete("terminal length ", &r), Strings{});
    EXPECT_EQ(r, CLI_NOTHING_TO_COMPLETE);
    EXPECT_EQ(complete("zz", &r), Strings{});
    EXPECT_EQ(r, CLI_NO_MATCH);
    vty->node = NODE_CONFIG;
    // The comparison includes the order, which is not alphabetical, so a change in the order of
    // the offered words fails here.
    EXPECT_EQ(complete("service ", &r), (Strings{"password-encryption", "terminal-length", "advanced-vty"}));
    EXPECT_EQ(r, CLI_COMPLETE_LIST);
    vty->node = NODE_ENABLE;
    EXPECT_EQ(complete("show ", &r), (Strings{"version", "running-config", "history", "port-id", "memory"}));
    EXPECT_EQ(complete("terminal m", &r), Strings{"monitor"});
    // "write terminal" and "who" share only "w".
    EXPECT_EQ(complete("w", &r), (Strings{"write", "who"}));
    EXPECT_EQ(r, CLI_COMPLETE_LIST);
    // "test2" is also a word after "orva", so "t" can be extended to the shared stem "test"
    // without settling on one command. The prefix code tells the caller that typing may go on.
    EXPECT_EQ(complete("orva t", &r), Strings{"test"});
    EXPECT_EQ(r, CLI_COMPLETE_PREFIX);
}

TEST_F(Cli, HelpListsTheWordsThatFitAndCrLast)
{
    int r;
    vty->node = NODE_VTY;
    // Unlike completion, help also shows argument forms such as ranges. "<cr>" appears once the
    // words typed already make a whole command: after "exec-timeout 5 " the line may end or take a
    // second number.
    EXPECT_EQ(describe("exec-timeout ", &r), Strings{"<0-35791>"});
    EXPECT_EQ(describe("exec-timeout 5 ", &r), (Strings{"<0-2147483>", "<cr>"}));
    Strings first = describe("", &r);
    EXPECT_EQ(r, CLI_SUCCESS);
    // "exec-timeout" begins two commands but is listed once, so equal words are merged.
    EXPECT_EQ(first, (Strings{"exit", "quit", "end", "help", "list", "write", "exec-timeout", "no", "login"}));
    EXPECT_EQ(describe("foo ", &r), Strings{});
    EXPECT_EQ(r, CLI_NO_MATCH);
    vty->node = NODE_CONFIG;
    EXPECT_EQ(describe("banner motd some ", &r), (Strings{".LINE", "<cr>"}));
    vty->node = NODE_ENABLE;
    // Without a trailing space, help describes the word being typed, here "ver", rather than what
    // follows it.
    EXPECT_EQ(describe("show ver", &r), Strings{"version"});
    EXPECT_EQ(describe("show version ", &r), Strings{"<cr>"});
    // A word after a complete command finishes nothing.
    EXPECT_EQ(describe("show version x", &r), Strings{});
    EXPECT_EQ(r, CLI_NO_MATCH);
}

TEST_F(Cli, MemoryCommandsShowTheCounts)
{
    ASSERT_EQ(run("show memory lib"), CLI_SUCCESS);
    std::string out = output();
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the output begins with the header.
    EXPECT_EQ(out.rfind("Thread Memory type                     Alloc cells     Alloc bytes\r\n", 0), 0u) << out;
    EXPECT_NE(out.find("Command strvec"), std::string::npos);
    vty->node = NODE_VIEW;
    EXPECT_EQ(run("show memory"), CLI_SUCCESS);
}

// Defines the handler and its command element together; the help text carries one line for each
// word of the command. The handler prints no line end, so the test can compare the bare text.
CLI_DEFUN(secret_fn, secret_cmd, "secret knock", "Hidden\nKnock\n")
{
    vty_print(vty, "opened");
    return CLI_SUCCESS;
}

TEST_F(Cli, HiddenCommandsRunButAreNeverOffered)
{
    cmd_install_hidden(NODE_ENABLE, &secret_cmd);
    EXPECT_EQ(run("secret knock"), CLI_SUCCESS);
    EXPECT_EQ(output(), "opened");
    int r;
    EXPECT_EQ(complete("sec", &r), Strings{});
    // The answer is the same as for an unknown word such as "foo", so help does not reveal that
    // the command exists.
    EXPECT_EQ(describe("secret ", &r), Strings{});
    EXPECT_EQ(r, CLI_NO_MATCH);
}

TEST_F(Cli, WordTests)
{
    struct Case {
        int (*test)(const char*);
        const char* word;
        int want;
    } cases[] = {
        {cmd_ipv4_match, "10.1.2.3", MATCH_EXACT},   {cmd_ipv4_match, "10.1.", MATCH_PARTIAL},
        {cmd_ipv4_match, "10.1", MATCH_PARTIAL},     {cmd_ipv4_match, "10..1", MATCH_NONE},
        {cmd_ipv4_match, "1.2.3.4.5", MATCH_NONE},   {cmd_ipv4_match, "256.1.1.1", MATCH_NONE},
        {cmd_ipv4_match, "1.2.3.x", MATCH_NONE},     {cmd_ipv4_prefix_match, "10.0.0.0/8", MATCH_EXACT},
        {cmd_ipv4_prefix_match, "10.0.0.0/", MATCH_PARTIAL}, {cmd_ipv4_prefix_match, "10.0.0", MATCH_PARTIAL},
        {cmd_ipv4_prefix_match, "10.0.0.0/33", MATCH_NONE}, {cmd_ipv4_prefix_match, "10./8", MATCH_NONE},
        {cmd_ipv4_prefix_match, "1000.0.0.0/8", MATCH_NONE}, {cmd_ipv6_match, "2001:db8::1", MATCH_EXACT},
        {cmd_ipv6_match, "2001:::1", MATCH_NONE},    {cmd_ipv6_match, "1::2::3", MATCH_NONE},
        {cmd_ipv6_match, ":1", MATCH_NONE},          {cmd_ipv6_match, "12345::", MATCH_NONE},
        {cmd_ipv6_match, "fe80::1%2", MATCH_EXACT},  {cmd_ipv6_prefix_match, "2001:db8::/32", MATCH_EXACT},
        {cmd_ipv6_prefix_match, "2001:db8::/", MATCH_PARTIAL}, {cmd_ipv6_prefix_match, "2001:db8::", MATCH_PARTIAL},
        {cmd_ipv6_prefix_match, "2001:db8::/129", MATCH_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test(c.word), c.want) << c.word;
}

TEST_F(Cli, NumbersAndRanges)
{
    // The accepted values run from the lowest signed 32-bit number to the highest unsigned one, so
    // one parser serves both kinds; one step beyond either end fails. Empty text and trailing
    // letters fail too.
    struct Case {
        const char* text;
        int status;
        int64_t value;
    } cases[] = {
        {"0", 0, 0},          {"4294967295", 0, 4294967295LL}, {"4294967296", -1, 0},
        {"-2147483648", 0, -2147483648LL}, {"-2147483649", -1, 0}, {"+7", 0, 7},
        {"", -1, 0},          {"12a", -1, 0},               {"12345678901", -1, 0},
    };
    for (const auto& c : cases) {
        // 99 is neither result code, so a parser that left the status unset would be noticed.
        int st = 99;
        int64_t v = cmd_parse_number(c.text, &st);
        EXPECT_EQ(st, c.status) << c.text;
        if (st == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_TRUE(cmd_range_match("<0-512>", "512"));
    EXPECT_FALSE(cmd_range_match("<0-512>", "513"));
    EXPECT_FALSE(cmd_range_match("<0-512>", "+5"));
    EXPECT_TRUE(cmd_range_match("<0-512>", nullptr));
    // Here 0 means the word fits and 1 that it does not, the reverse of cmd_range_match above.
    EXPECT_EQ(cmd_check_class("10.0.0.1/8", "IPV4_ADDRESS"), 0);
    EXPECT_EQ(cmd_check_class("10.0.x", "IPV4_ADDRESS"), 1);
    EXPECT_EQ(cmd_check_class("eth0", "IFNAME"), 0);
    EXPECT_EQ(cmd_check_class("a-b_c", "STRING"), 0);
    EXPECT_EQ(cmd_check_class("a1", "STRING"), 1);
    EXPECT_TRUE(cmd_is_exit_word("ex"));
    EXPECT_FALSE(cmd_is_exit_word("show"));
}

TEST_F(Cli, InstallationParsesGroupsHelpAndTheRequiredWords)
{
    struct command_node* c = cmd_node_get(NODE_CONFIG);
    ASSERT_NE(c, nullptr);
    struct command_element* el = nullptr;
    for (uint32_t i = 0; i < vector_active(c->cmd_vector); i++) {
        auto* e = static_cast<struct command_element*>(vector_slot(c->cmd_vector, i));
        if (strcmp(e->string, "password (8|) WORD") == 0)
            el = e;
    }
    ASSERT_NE(el, nullptr);
    // The outer vector has one slot for each word position, and each slot is a vector of the
    // alternatives there. The middle position of "password (8|) WORD" thus holds "8" and the empty
    // alternative.
    ASSERT_EQ(vector_active(el->descs), 3u);
    vector group = static_cast<vector>(vector_slot(el->descs, 1));
    ASSERT_EQ(vector_active(group), 2u);
    auto* eight = static_cast<struct desc*>(vector_slot(group, 0));
    auto* empty = static_cast<struct desc*>(vector_slot(group, 1));
    EXPECT_STREQ(eight->cmd, "8");
    EXPECT_STREQ(eight->str, "Specifies a HIDDEN password will follow");
    EXPECT_STREQ(empty->cmd, "");
    EXPECT_STREQ(empty->str, "dummy string ");
    // The group counts as a required position even though one alternative is empty: password,
    // group and WORD make 3. A bracketed word does not count, so "no hostname [HOSTNAME]" below
    // needs 2.
    EXPECT_EQ(el->min_words, 3);

    for (uint32_t i = 0; i < vector_active(c->cmd_vector); i++) {
        auto* e = static_cast<struct command_element*>(vector_slot(c->cmd_vector, i));
        if (strcmp(e->string, "no hostname [HOSTNAME]") == 0) {
            EXPECT_EQ(e->min_words, 2);
        }
    }
}

TEST_F(Cli, HostNamePromptsAndRefusals)
{
    vty->node = NODE_CONFIG;
    // The word fits the syntax, so the command is found and its handler refuses it with a message;
    // hence a warning and not a failed match.
    EXPECT_EQ(run("hostname 9box"), CLI_WARNING);
    EXPECT_EQ(output(), "Please specify string starting with alphabet\r\n");
    EXPECT_EQ(run("hostname box"), CLI_SUCCESS);
    vty_prompt(vty);
    EXPECT_EQ(output(), "box(config)# ");
    // The name given need not be the current one: "whatever" still removes "box".
    EXPECT_EQ(run("no hostname whatever"), CLI_SUCCESS);
    EXPECT_EQ(cli_host()->name, nullptr);
    EXPECT_EQ(run("password -x"), CLI_WARNING);
    EXPECT_EQ(output(), "Please specify string starting with alphanumeric\r\n");
}

TEST_F(Cli, RunningConfigShowsHiddenPasswordsOnlyWithEncryption)
{
    vty->node = NODE_CONFIG;
    ASSERT_EQ(run("password abc123"), CLI_SUCCESS);
    ASSERT_NE(cli_host()->password, nullptr);
    EXPECT_EQ(strstr(cli_host()->password, "abc123"), nullptr);  // never kept in the clear
    EXPECT_EQ(run("write terminal"), CLI_SUCCESS);
    std::string plain = output();
    // The password is set, yet the display leaves it out while encryption is off.
    EXPECT_EQ(plain.find("password"), std::string::npos);
    EXPECT_EQ(plain.rfind("\r\nCurrent configuration:\r\n!\r\n", 0), 0u);
    EXPECT_NE(plain.find("line vty\r\n no login\r\n!\r\nend\r\n"), std::string::npos);

    ASSERT_EQ(run("service password-encryption"), CLI_SUCCESS);
    vty->node = NODE_ENABLE;
    ASSERT_EQ(run("show running-config"), CLI_SUCCESS);
    std::string shown = output();
    // The shown line is itself a valid command: "password 8" followed by the hidden form is what
    // the last step of this test enters.
    std::string want = std::string("password 8 ") + cli_host()->password_encrypt + "\r\n";
    EXPECT_NE(shown.find(want), std::string::npos);
    EXPECT_NE(shown.find("service password-encryption\r\n"), std::string::npos);
    EXPECT_TRUE(password_matches("abc123", cli_host()->password_encrypt));
    EXPECT_FALSE(password_matches("abc124", cli_host()->password_encrypt));

    vty->node = NODE_CONFIG;
    ASSERT_EQ(run("no service password-encryption"), CLI_SUCCESS);
    EXPECT_EQ(cli_host()->password_encrypt, nullptr);
    EXPECT_NE(cli_host()->password, nullptr);  // set while encryption was off: kept

    ASSERT_EQ(run("service password-encryption"), CLI_SUCCESS);
    ASSERT_EQ(run("enable password topsecret"), CLI_SUCCESS);
    // With encryption on, a new password is stored in the hidden form alone, so switching the
    // service off afterwards leaves nothing of it.
    EXPECT_EQ(cli_host()->enable, nullptr);
    ASSERT_EQ(run("no service password-encryption"), CLI_SUCCESS);
    EXPECT_EQ(cli_host()->enable_encrypt, nullptr);  // existed only hidden: gone

    // The text after 8 is stored as it stands, not hashed again, and it replaces the password set
    // earlier, even though the service is off at this point.
    ASSERT_EQ(run("password 8 $1$abcdefgh$hiddenform"), CLI_SUCCESS);
    EXPECT_STREQ(cli_host()->password_encrypt, "$1$abcdefgh$hiddenform");
    EXPECT_EQ(cli_host()->password, nullptr);
}

TEST_F(Cli, HiddenFormsAreSaltedHashes)
{
    char a[CRYPT_OUTPUT_SIZE], b[CRYPT_OUTPUT_SIZE];
    ASSERT_EQ(password_hide("word", a, sizeof a), 0);
    ASSERT_EQ(password_hide("word", b, sizeof b), 0);
    // Equal words give different hashes because of the salt, so a stored form must be checked with
    // password_matches and not by comparing strings.
    EXPECT_STRNE(a, b);
    EXPECT_TRUE(password_matches("word", a));
    EXPECT_TRUE(password_matches("word", b));
    EXPECT_FALSE(password_matches("Word", a));
    char tiny[4];
    // A buffer too small for the hash is an error, not a cut result.
    EXPECT_EQ(password_hide("word", tiny, sizeof tiny), -1);
}

TEST_F(Cli, BannerIsCutAndShownInTheDisplay)
{
    vty->node = NODE_CONFIG;
    std::string line = "banner motd";
    // Twelve words of 49 letters, each with its space, make 600 characters. That is below the
    // 24-argument limit, so it is the text length that cuts the banner to 499, and the command
    // still succeeds.
    for (int i = 0; i < 12; i++)
        line += " " + std::string(49, 'a' + i);
    ASSERT_EQ(run(line.c_str()), CLI_SUCCESS);
    EXPECT_EQ(strlen(cli_host()->motd), 499u);
    ASSERT_EQ(run("no banner motd"), CLI_SUCCESS);
    ASSERT_EQ(run("write terminal"), CLI_SUCCESS);
    // A removed banner is written out as a line of its own, so the display keeps the removal
    // distinct from a banner that was set.
    EXPECT_NE(output().find("no banner motd\r\n"), std::string::npos);
    ASSERT_EQ(run("banner motd hi there"), CLI_SUCCESS);
    ASSERT_EQ(run("write terminal"), CLI_SUCCESS);
    EXPECT_NE(output().find("banner motd hi there \r\n"), std::string::npos);
}

TEST_F(Cli, ExecTimeoutShowsOnlyWhenNotTheDefault)
{
    vty->node = NODE_VTY;
    ASSERT_EQ(run("exec-timeout 1 30"), CLI_SUCCESS);
    // 1 minute and 30 seconds make 90 seconds, applied both to this session and to the default.
    EXPECT_EQ(vty->v_timeout, 90u);
    EXPECT_EQ(vty_default_timeout(), 90u);
    ASSERT_EQ(run("write terminal"), CLI_SUCCESS);
    EXPECT_NE(output().find("line vty\r\n exec-timeout 1 30\r\n"), std::string::npos);
    ASSERT_EQ(run("exec-timeout 10"), CLI_SUCCESS);
    ASSERT_EQ(run("write terminal"), CLI_SUCCESS);
    EXPECT_EQ(output().find("exec-timeout"), std::string::npos);
    ASSERT_EQ(run("no exec-timeout"), CLI_SUCCESS);
    // Removing the timeout stores 0, not the default of 10 minutes.
    EXPECT_EQ(vty->v_timeout, 0u);
    ASSERT_EQ(run("login"), CLI_SUCCESS);
    EXPECT_EQ(vty_password_check(), 1);
}

TEST_F(Cli, ConfigurationLockBelongsToOneSession)
{
    struct vty* other = make_vty(-2);
    ASSERT_EQ(run("configure terminal"), CLI_SUCCESS);
    EXPECT_EQ(vty->node, NODE_CONFIG);
    EXPECT_EQ(run("configure terminal", nullptr, other), CLI_WARNING);
    EXPECT_EQ(output(other), "VTY configuration is locked by other VTY\r\n");
    EXPECT_EQ(other->node, NODE_ENABLE);
    // Moving to a deeper node keeps the lock, and "exit" climbs one node at a time. "end" returns
    // to the enable node and gives the lock up, which is why the other session succeeds at the
    // end.
    ASSERT_EQ(run("line vty"), CLI_SUCCESS);
    EXPECT_EQ(vty->node, NODE_VTY);
    ASSERT_EQ(run("exit"), CLI_SUCCESS);
    EXPECT_EQ(vty->node, NODE_CONFIG);
    ASSERT_EQ(run("end"), CLI_SUCCESS);
    EXPECT_EQ(vty->node, NODE_ENABLE);
    EXPECT_EQ(run("configure terminal", nullptr, other), CLI_SUCCESS);
}

TEST_F(Cli, NodeMovesOfExitEndAndStop)
{
    struct Case {
        int node, exit_to, stops;
    } cases[] = {
        {14, 13, 1}, {55, 54, 1}, {60, 56, 0}, {111, 110, 0}, {94, 9, 1}, {19, 9, 1}, {57, 9, 0}, {2, 2, 0},
    };
    for (const auto& c : cases) {
        vty->node = c.node;
        cli_exit_action(vty);
        EXPECT_EQ(vty->node, c.exit_to) << c.node;
        EXPECT_EQ(cli_node_stops_to_enable(c.node), c.stops) << c.node;
    }
    // From the view node, exit leaves the session itself: it marks the status for closing.
    vty->node = NODE_VIEW;
    cli_exit_action(vty);
    EXPECT_EQ(vty->status, VTY_CLOSE);
}

TEST_F(Cli, PortIdBecomesTheCurrentPortOfLaterCommands)
{
    ASSERT_EQ(run("port-id 5"), CLI_SUCCESS);
    ASSERT_EQ(run("show port-id"), CLI_SUCCESS);
    EXPECT_EQ(output(), "library process port-id 5 curr CLI port-id 5\r\n");
    EXPECT_EQ(run("port-id 33"), CLI_NO_MATCH);
    ASSERT_EQ(run("orva test2"), CLI_SUCCESS);
    std::string t = output();
    // The first 20 characters are a prefix checked by length alone; the text after them must match
    // exactly.
    EXPECT_EQ(t.size(), 20u + std::strlen("executed test command 2\r\n"));
    EXPECT_EQ(t.substr(20), "executed test command 2\r\n");
}

TEST_F(Cli, InterfaceNodeRefusesCommandsWithoutAnInterface)
{
    struct command_node* n = cmd_node_new(NODE_INTERFACE, "%s(config-if)# ", 0);
    cmd_install_node(n, nullptr);
    cmd_install_defaults(NODE_INTERFACE);
    vty->node = NODE_INTERFACE;
    // The session has no interface set, so even a default command such as "list" is refused.
    // "exit" stays allowed, otherwise the session could not leave the node.
    EXPECT_EQ(run("list"), CLI_WARNING);
    EXPECT_EQ(output(), "% Interface is deleted.  Please exit from Interface mode\r\n");
    EXPECT_EQ(run("exit"), CLI_SUCCESS);
    EXPECT_EQ(vty->node, NODE_CONFIG);
}

TEST_F(Cli, LongTextsArriveWhole)
{
    // The text is far longer than the 100 the output buffer is created with, so it must neither be
    // cut while formatting nor lose bytes between chunks.
    std::string big(5000, 'x');
    EXPECT_EQ(vty_print(vty, "%s", big.c_str()), 5000);
    EXPECT_EQ(output(), big);
}

// A second set-up in one process installs every node again: the nodes it
// replaces are freed, not kept beside the new ones.
TEST_F(Cli, InstallingTheCoreAgainReplacesItsNodes)
{
    pal_mem_ctx* ctx = pal_mem_ctx_get();
    const uint32_t nodes = pal_mem_count(ctx, MTYPE_COMMAND_NODE);
    cli_core_init(1);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_COMMAND_NODE), nodes);
    // The first install of this number adds a node and the second replaces it, so the count rises
    // by one and not by two.
    cmd_install_node(cmd_node_new(CMD_NODE_MAX, "", 0), NULL);
    cmd_install_node(cmd_node_new(CMD_NODE_MAX, "", 0), NULL);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_COMMAND_NODE), nodes + 1);
}

}  // namespace
