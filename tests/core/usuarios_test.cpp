#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/NivelAcessoForm.h"
#include "core/UsuariosForm.h"
#include "core/senhas.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {
// Makes the row whose first column reads `texto` current.
void escolheLinha(QWidget& f, const QString& texto)
{
    auto* g = achar<QTableWidget>(f, "DBGrid1");
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text() == texto)
            g->setCurrentCell(r, 0);
    ASSERT_EQ(g->item(g->currentRow(), 0)->text(), texto);
}

// One of the two editors, as the cases below drive them.
struct Editor
{
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> abre;
    const char* tabela;
    const char* caixaNome; // the box that names the row
    const char* existente; // a row the database already has
};

const Editor editores[] = {
    {"users", [] { return std::unique_ptr<QWidget>(new TUsuariosForm); }, "usuarios", "LOGIN", "ADMIN"},
    {"profiles", [] { return std::unique_ptr<QWidget>(new TNivelAcessoForm); }, "nivelacesso", "DESCRICAO", "ADMINISTRADOR"},
};
} // namespace

class UsuariosTest : public DmTest
{
protected:
    QVariant valor(const QString& sql) { return db::scalar(DM->Database, sql); }
};

TEST_F(UsuariosTest, NewUserWithoutPasswordStartsWithTheInitialOne)
{
    UiScript ui;
    TUsuariosForm f;
    f.show();
    clica(f, "bt_cadastrar");
    QTest::keyClicks(achar<QLineEdit>(f, "LOGIN"), QStringLiteral("novo"));
    clica(f, "bt_gravar");
    const QString guardada = valor(QStringLiteral("select senha from usuarios where login = 'NOVO'")).toString();
    EXPECT_FALSE(guardada.isEmpty());
    EXPECT_FALSE(senha_em_texto(guardada));
    EXPECT_TRUE(senha_confere(senha_inicial(), guardada));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(UsuariosTest, ProfileNameMissingFromTheListIsKeptBySaves)
{
    db::execute(DM->Database, QStringLiteral("insert into usuarios (idusuario, login, perfilacesso, restringeempr)"
                                             " values (7, 'JOAO', 'PERFIL APAGADO', 2)"));
    UiScript ui;
    TUsuariosForm f;
    f.show();
    escolheLinha(f, QStringLiteral("JOAO"));
    EXPECT_EQ(achar<QComboBox>(f, "PERFILACESSO")->currentText(), QStringLiteral("PERFIL APAGADO"));
    clica(f, "bt_alterar");
    QTest::keyClicks(achar<QLineEdit>(f, "DICA"), QStringLiteral("gato"));
    clica(f, "bt_gravar");
    EXPECT_EQ(valor(QStringLiteral("select perfilacesso || '|' || dica from usuarios where idusuario = 7")).toString(),
              QStringLiteral("PERFIL APAGADO|gato"));
    // the name is not offered to the other users
    escolheLinha(f, QStringLiteral("ADMIN"));
    EXPECT_EQ(achar<QComboBox>(f, "PERFILACESSO")->findText(QStringLiteral("PERFIL APAGADO")), -1);
}

TEST_F(UsuariosTest, FailedSaveUndoesItsOwnWorkAndKeepsOtherScreensPendingRows)
{
    DM->Database.executeImmediate(QStringLiteral("create exception e_recusa 'gravacao recusada'"));
    for (const char* t : {"usuarios", "nivelacesso"}) {
        const QString coluna = QString::fromLatin1(t) == u"usuarios" ? QStringLiteral("login") : QStringLiteral("descricao");
        DM->Database.executeImmediate(QStringLiteral("create trigger %1_recusa for %1 before insert or update as begin"
                                                     " if (new.%2 = 'FALHA') then exception e_recusa; end").arg(QString::fromLatin1(t), coluna));
    }
    DM->Transaction().commitRetaining();
    for (const Editor& e : editores) {
        SCOPED_TRACE(e.nome);
        // another screen's row, not committed yet
        db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (gen_id(gen_grupofin_id, 1), 'PENDENTE', 'catc', 1)"));
        UiScript ui;
        auto f = e.abre();
        f->show();
        clica(*f, "bt_cadastrar");
        QTest::keyClicks(achar<QLineEdit>(*f, e.caixaNome), QStringLiteral("FALHA"));
        clica(*f, "bt_gravar");
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(ui.texts()[0].contains(QStringLiteral("gravacao recusada"))) << ui.texts()[0].toStdString();
        EXPECT_TRUE(achar<QPushButton>(*f, "bt_gravar")->isEnabled()) << "the row stays in edit mode";
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where %2 = 'FALHA'").arg(QString::fromLatin1(e.tabela),
                                                                                         QString::fromLatin1(e.caixaNome))).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from grupofin where descricao = 'PENDENTE'")).toInt(), 1);
        DM->Transaction().rollbackRetaining();
    }
}

TEST_F(UsuariosTest, SavingARowAnotherTerminalDeletedSaysSoAndDoesNotBringItBack)
{
    db::execute(DM->Database, QStringLiteral("insert into usuarios (idusuario, login, restringeempr) values (8, 'MARIA', 2)"));
    db::execute(DM->Database, QStringLiteral("insert into nivelacesso (idnivel, descricao) values (8, 'CAIXA')"));
    DM->Transaction().commitRetaining();
    const struct { Editor e; const char* linha; } casos[] = {{editores[0], "MARIA"}, {editores[1], "CAIXA"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.e.nome);
        UiScript ui;
        auto f = c.e.abre();
        f->show();
        escolheLinha(*f, QString::fromLatin1(c.linha));
        clica(*f, "bt_alterar");
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("delete from %1 where %2 = :n").arg(QString::fromLatin1(c.e.tabela), QString::fromLatin1(c.e.caixaNome)),
                    {{QStringLiteral("n"), QString::fromLatin1(c.linha)}});
        outro->transaction().commit();
        QTest::keyClicks(achar<QLineEdit>(*f, c.e.caixaNome), QStringLiteral("X"));
        clica(*f, "bt_gravar");
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Registro não localizado!")});
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from %1 where %2 starting :n").arg(QString::fromLatin1(c.e.tabela), QString::fromLatin1(c.e.caixaNome)),
                             {{QStringLiteral("n"), QString::fromLatin1(c.linha)}}).toInt(), 0);
        EXPECT_FALSE(achar<QPushButton>(*f, "bt_gravar")->isEnabled());
        EXPECT_EQ(achar<QTableWidget>(*f, "DBGrid1")->rowCount(), 1) << "the list no longer shows it";
    }
}
