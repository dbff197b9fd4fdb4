#include "service_orders/anexos/OSImagensForm.h"
#include "service_orders/anexos/anexos_os.h"
#include "service_orders/os/ordens.h"
#include "service_orders/webcam/Camera.h"
#include "service_orders/webcam/WebcamForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryFile>
#include <unistd.h>

using namespace osanexos;

namespace {

void sql_anexo(const QString& s, const QVariantHash& p = {}) { db::execute(DM->Database, s, p); }
int linhas_anexo() { return db::scalar(DM->Database, QStringLiteral("select count(*) from osimagens")).toInt(); }

// A camera of a fixed frame in place of a device.
class CameraFalsa : public Camera
{
public:
    explicit CameraFalsa(bool liga) : liga_(liga) {}
    bool ativa(QWidget*) override { return liga_; }
    QImage captura() override
    {
        QImage i(64, 48, QImage::Format_RGB32);
        i.fill(QColor(200, 30, 40));
        return i;
    }

private:
    bool liga_;
};

class AnexosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        dir = QDir(pasta()).filePath(QStringLiteral("anexos"));
        QDir().mkpath(dir);
        sql_anexo(QStringLiteral("update config set diretorioanexos = :d where empresa = 1"), {{"d", dir}});
        sql_anexo(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (7, 1, '000045', 'Aberta')"));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
        antesCamera = define_camera([this] { return std::make_unique<CameraFalsa>(cameraLigada); });
    }
    void TearDown() override
    {
        define_camera(antesCamera);
        DmTest::TearDown();
    }
    QString origem(const QString& nome, const QByteArray& conteudo = "conteudo")
    {
        const QString f = QDir(pasta()).filePath(nome);
        QFile a(f);
        a.open(QIODevice::WriteOnly);
        a.write(conteudo);
        return f;
    }
    Ordem ordem() const { return {7, 1, QStringLiteral("000045")}; }
    QString dir;
    bool cameraLigada = true;
    FabricaCamera antesCamera;
};

} // namespace

// The stored copy's name and extension as the source names it; what is refused names no file.
TEST_F(AnexosTest, ExtensionsAndStoredNames)
{
    struct Caso
    {
        const char* arquivo;
        const char* extensao;
        bool aceita;
    } casos[] = {
        {"Relatório.PDF", ".PDF", true},  {"foto.jpeg", ".jpeg", true},   {"sem_extensao", "", true},
        {"..\\x", ".\\x", false},          {"a.b/c", ".b/c", false},           {"arquivo.abcdefghij", ".abcdefghij", false},
        {"arquivo.abcdefghi", ".abcdefghi", true}, {"x.tar.gz", ".gz", true}, {"x.p f", ".p f", false}, {"x.", ".", false},
    };
    for (const Caso& c : casos) {
        const QString e = extensao_de(QString::fromUtf8(c.arquivo));
        EXPECT_EQ(e, QString::fromUtf8(c.extensao)) << c.arquivo;
        EXPECT_EQ(recusa_extensao(e).isEmpty(), c.aceita) << c.arquivo;
        EXPECT_EQ(arquivo_anexo(QStringLiteral("/d"), QStringLiteral("000045"), 12, e).isEmpty(), !c.aceita) << c.arquivo;
    }
    EXPECT_EQ(arquivo_anexo(QStringLiteral("/d"), QStringLiteral("000045"), 12, QStringLiteral(".PDF")), QStringLiteral("/d/arq_oss/000045-12.PDF"));
    EXPECT_TRUE(arquivo_anexo(QStringLiteral("/d"), QStringLiteral("../45"), 12, QStringLiteral(".pdf")).isEmpty());
    for (const char* e : {".gif", ".jpg", ".jpeg", ".bmp"})
        EXPECT_TRUE(previsualiza(QString::fromLatin1(e))) << e;
    for (const char* e : {".JPG", ".png", ".PDF", ""})
        EXPECT_FALSE(previsualiza(QString::fromLatin1(e))) << e;
}

// A file from disk: its row and its copy together, committed; a copy that fails, or a name
// refused, leaves no row.
TEST_F(AnexosTest, FromDiskRowAndCopyAreOneUnit)
{
    sql_anexo(QStringLiteral("alter sequence gen_osimagens_id restart with 11"));
    DM->Transaction().commitRetaining();
    const Anexo a = adiciona(DM->Database, ordem(), dir, origem(QStringLiteral("Relatório.PDF")), QStringLiteral("LAUDO"),
                             QStringLiteral("ANA"), QDate(2026, 5, 2));
    EXPECT_EQ(a.id.toInt(), 12);
    const QString copia = QDir(dir).filePath(QStringLiteral("arq_oss/000045-12.PDF"));
    ASSERT_TRUE(QFile::exists(copia));
    EXPECT_FALSE(QFileInfo(copia).permission(QFileDevice::ExeOwner));
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select descricao || '|' || extensao || '|' || usuario || '|' || data || '|' || empresa from osimagens"
                                                " where idosimagens = 12"))
                  .toString(),
              QStringLiteral("LAUDO|.PDF|ANA|2026-05-02|1"));

    // the target taken by a folder: the copy fails and no row stays
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("arq_oss/000045-13.txt")));
    try {
        adiciona(DM->Database, ordem(), dir, origem(QStringLiteral("nota.txt")), QStringLiteral("NOTA"), QStringLiteral("ANA"), QDate(2026, 5, 2));
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao copiar "))) << e.message().toStdString();
    }
    // folders that cannot be written, for root too: the attachments folder under a regular file,
    // its arq_oss taken by a file; and, where permissions bind (not for root), a read-only arq_oss
    const QString tomada = QDir(pasta()).filePath(QStringLiteral("tomada"));
    QDir().mkpath(tomada);
    origem(QStringLiteral("tomada/arq_oss"));
    QStringList fechadas{QDir(origem(QStringLiteral("comum"))).filePath(QStringLiteral("anexos")), tomada};
    const QString leitura = QDir(pasta()).filePath(QStringLiteral("leitura"));
    QDir().mkpath(leitura + QStringLiteral("/arq_oss"));
    if (geteuid() != 0) {
        QFile::setPermissions(leitura + QStringLiteral("/arq_oss"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fechadas << leitura;
    }
    for (const QString& f : fechadas) {
        try {
            adiciona(DM->Database, ordem(), f, origem(QStringLiteral("b.txt")), QStringLiteral("B"), QStringLiteral("ANA"), {});
            ADD_FAILURE() << "no error for " << f.toStdString();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao c"))) << e.message().toStdString();
        }
        EXPECT_EQ(linhas_anexo(), 1) << f.toStdString();
    }
    QFile::setPermissions(leitura + QStringLiteral("/arq_oss"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QDir(leitura + QStringLiteral("/arq_oss")).isEmpty());
    for (const char* nome : {"..\\x", "a.abcdefghij"})
        EXPECT_THROW(adiciona(DM->Database, ordem(), dir, origem(QString::fromLatin1(nome)), QStringLiteral("X"), QStringLiteral("ANA"), {}), db::Error)
            << nome;
    DM->Transaction().commitRetaining();
    EXPECT_EQ(linhas_anexo(), 1);
    EXPECT_EQ(QDir(QDir(dir).filePath(QStringLiteral("arq_oss"))).entryList(QDir::Files), QStringList{QStringLiteral("000045-12.PDF")});
}

// The dialog: the preview takes only the four lower-case extensions; a new description, the
// deletion of row and copy, "Visualizar" on the stored copy and never on a program.
TEST_F(AnexosTest, DialogActions)
{
    UiScript ui;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString jpg = QDir(pasta()).filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(img.save(jpg, "JPG"));
    QFile::copy(jpg, QDir(pasta()).filePath(QStringLiteral("FOTO.JPG")));
    adiciona(DM->Database, ordem(), dir, jpg, QStringLiteral("FOTO"), QStringLiteral("ANA"), QDate::currentDate());
    adiciona(DM->Database, ordem(), dir, QDir(pasta()).filePath(QStringLiteral("FOTO.JPG")), QStringLiteral("MAIUSCULA"), QStringLiteral("ANA"),
             QDate::currentDate());
    adiciona(DM->Database, ordem(), dir, origem(QStringLiteral("setup.exe")), QStringLiteral("PROGRAMA"), QStringLiteral("ANA"), QDate::currentDate());
    os::Documento d(DM->Database);
    ASSERT_TRUE(os::carrega_os(d, 7));
    TOSImagensForm f(d);
    f.show();
    tela(f, QStringLiteral("osimagens"));
    ASSERT_EQ(f.grade()->rowCount(), 3);
    EXPECT_FALSE(f.previa()->pixmap().isNull());
    f.grade()->selectRow(1);
    EXPECT_TRUE(f.previa()->pixmap().isNull()) << ".JPG is not previewed";
    EXPECT_EQ(achar<QLabel>(f, "lb_usuario")->text(), QStringLiteral("Usuário: ANA"));

    QStringList abertos;
    auto abrir = ui::setAbrirHandler([&](const QString& a) {
        abertos << QFileInfo(a).fileName();
        return true;
    });
    f.visualizar();
    f.grade()->selectRow(2);
    f.visualizar();
    ui::setAbrirHandler(abrir);
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.value(0).endsWith(QStringLiteral(".JPG")));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este tipo de arquivo não pode ser aberto pelo sistema.")});

    QString resposta;
    auto entrada = ui::setEntradaHandler([&](const QString&, const QString&, QString& t) {
        t = resposta;
        return true;
    });
    f.grade()->selectRow(0);
    f.alterarDescricao(); // empty: kept
    resposta = QStringLiteral("NOVA");
    f.alterarDescricao();
    ui::setEntradaHandler(entrada);
    EXPECT_EQ(f.grade()->item(0, 1)->text(), QStringLiteral("NOVA"));
    const QString copia = QDir(dir).filePath(QStringLiteral("arq_oss/000045-%1.jpg").arg(osanexos::anexos(DM->Database, 7).front().id.toInt()));
    ASSERT_TRUE(QFile::exists(copia));
    f.grade()->selectRow(0);
    ui.answer(ui::Answer::No);
    f.excluir();
    EXPECT_EQ(f.grade()->rowCount(), 3);
    f.excluir();
    EXPECT_EQ(f.grade()->rowCount(), 2);
    EXPECT_FALSE(QFile::exists(copia));
}

// A webcam frame goes to a private temporary .bmp of the camera's size (read back by an
// independent decoder), joins the open order and is written by its save; an order left unsaved
// keeps no row; "Confirmar" with no capture adds none; a camera that does not start says so.
TEST_F(AnexosTest, WebcamFrameJoinsTheOpenOrder)
{
    UiScript ui;
    auto entrada = ui::setEntradaHandler([](const QString&, const QString&, QString& t) {
        t = QStringLiteral("FRENTE");
        return true;
    });
    QString temporario;
    int capturas = 0;
    auto dialogo = ui::setDialogHandler([&](QDialog& dlg) {
        auto* w = dynamic_cast<TWebcamForm*>(&dlg);
        if (!w)
            return int(QDialog::Rejected);
        EXPECT_EQ(w->tipo, QStringLiteral("os"));
        if (capturas++ == 0) {
            w->capturar();
            EXPECT_FALSE(w->previa()->pixmap().isNull());
            temporario = w->findChild<QLabel*>(QStringLiteral("img_previa")) ? QString() : QString();
        }
        w->confirmar();
        return int(QDialog::Accepted);
    });
    os::Documento d(DM->Database);
    ASSERT_TRUE(os::carrega_os(d, 7));
    {
        TOSImagensForm f(d);
        f.webcam();
        f.webcam(); // confirmed with nothing captured
    }
    EXPECT_EQ(d.aoGravar.size(), 1u);
    EXPECT_EQ(linhas_anexo(), 0) << "waits for the order's save";
    EXPECT_FALSE(QFile::exists(QStringLiteral("I.bmp")));
    os::ConfigOS cfg;
    os::grava_os(DM->Database, d, cfg, {1, QStringLiteral("ANA"), QDateTime::currentDateTime()}, false);
    const auto a = osanexos::anexos(DM->Database, 7);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].descricao, QStringLiteral("FRENTE"));
    EXPECT_EQ(a[0].extensao, QStringLiteral(".bmp"));
    const QString bmp = QDir(dir).filePath(QStringLiteral("arq_oss/000045-%1.bmp").arg(a[0].id.toInt()));
    ASSERT_TRUE(QFile::exists(bmp));
    QProcess p;
    p.start(QStringLiteral("bmptopnm"), {bmp});
    ASSERT_TRUE(terminou(p));
    const QList<QByteArray> cab = p.readAllStandardOutput().split('\n');
    ASSERT_GE(cab.size(), 3);
    EXPECT_EQ(cab[0], QByteArray("P6"));
    EXPECT_EQ(cab[1], QByteArray("64 48"));

    // another frame, the order dropped: no row
    capturas = 0;
    {
        os::Documento e(DM->Database);
        ASSERT_TRUE(os::carrega_os(e, 7));
        TOSImagensForm f(e);
        f.webcam();
        EXPECT_EQ(e.aoGravar.size(), 1u);
    }
    EXPECT_EQ(linhas_anexo(), 1);

    // the attachments folder cannot take the frame at the save (arq_oss is a file): the order is
    // saved all the same, the picture's row stays without its file, and the message says so
    {
        QFile bloqueio(QDir(dir).filePath(QStringLiteral("arq_oss")));
        ASSERT_TRUE(QDir(QDir(dir).filePath(QStringLiteral("arq_oss"))).removeRecursively());
        ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    }
    capturas = 0;
    os::Documento g(DM->Database);
    ASSERT_TRUE(os::carrega_os(g, 7));
    {
        TOSImagensForm f(g);
        f.webcam();
    }
    g.ordem().setValue(QStringLiteral("DEFEITO"), QStringLiteral("NÃO LIGA"));
    const os::Gravacao gravada = os::grava_os(DM->Database, g, cfg, {1, QStringLiteral("ANA"), QDateTime::currentDateTime()}, false);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select defeito from ordemservico where idordem = 7")).toString(), QStringLiteral("NÃO LIGA"));
    EXPECT_EQ(linhas_anexo(), 2);
    ASSERT_EQ(gravada.avisos.size(), 1);
    EXPECT_TRUE(gravada.avisos[0].startsWith(QStringLiteral("A OS foi gravada, mas a imagem \"FRENTE\" da webcam não pôde ser guardada")))
        << gravada.avisos[0].toStdString();

    // without "Diretório Anexos" the frame is refused at its button, naming the setting
    sql_anexo(QStringLiteral("update config set diretorioanexos = null where empresa = 1"), {});
    DM->abre_empresa(1);
    capturas = 0;
    ui.clear();
    {
        os::Documento h(DM->Database);
        ASSERT_TRUE(os::carrega_os(h, 7));
        TOSImagensForm f(h);
        f.webcam();
        EXPECT_TRUE(h.aoGravar.empty());
    }
    EXPECT_EQ(capturas, 0) << "the camera never opened";
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Informe o \"Diretório Anexos\" nas configurações antes de capturar uma imagem da webcam.")});
    ui.clear();

    ui::setDialogHandler(dialogo);
    ui::setEntradaHandler(entrada);
    cameraLigada = false;
    TWebcamForm w({});
    EXPECT_EQ(ui.texts().value(0), QStringLiteral("Ocorreu um erro ao tentar ativar a WebCam.\nCertifique-se de que a câmera esteja conectada e configurada corretamente."));
}
