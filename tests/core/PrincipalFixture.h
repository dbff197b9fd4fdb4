#pragma once

#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <functional>

// The program started on a fresh database ("-sc") with its main window not yet created. Modal
// dialogs are answered, in order, by the steps queued in `dialogos`; boxes by `caixas`.
class PrincipalTest : public DbTest
{
protected:
    using Passo = Dialogos::Passo;

    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        db.disconnect();
        define_pasta_programa(pasta());
        ini::IniFile::setValue(config(), QStringLiteral("geral"), QStringLiteral("base"), path);
        programa = std::make_unique<Programa>();
        ASSERT_TRUE(inicia_programa(*programa, {QStringLiteral("-sc")}));
    }

    void TearDown() override
    {
        programa.reset();
        telas::limpa();
        define_pasta_programa(QString());
        DbTest::TearDown();
    }

    QString config() const { return pasta() + QStringLiteral("/config.ini"); }
    void ini(const QString& chave, const QString& valor)
    {
        ini::IniFile::setValue(config(), QStringLiteral("geral"), chave, valor);
    }

    // A login step: chooses company and user, types the password, presses "Entrar".
    static int entra(QDialog& d, const QString& login, const QString& senha, int empresa = 1)
    {
        auto* emp = d.findChild<QComboBox*>(QStringLiteral("sDBLookupComboBox1"));
        auto* usr = d.findChild<QComboBox*>(QStringLiteral("sDBLookupComboBox2"));
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("CurvyEdit2"));
        EXPECT_TRUE(emp && usr && edit);
        emp->setCurrentIndex(emp->findData(empresa));
        usr->setCurrentIndex(usr->findText(login));
        edit->clear();
        QTest::keyClicks(edit, senha);
        d.findChild<QPushButton*>(QStringLiteral("bt_entrar"))->click();
        return d.result();
    }
    static Passo login(const QString& usuario, const QString& senha, int empresa = 1)
    {
        return [=](QDialog& d) { return entra(d, usuario, senha, empresa); };
    }
    static Passo fechaSistema()
    {
        return [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("bt_fechar"))->click();
            return d.result();
        };
    }

    // Creates the main window and signs in.
    TPrincipalForm& abre(const QString& usuario = QStringLiteral("ADMIN"), const QString& senha = QStringLiteral("0629"),
                         int empresa = 1)
    {
        dialogos.push_back(login(usuario, senha, empresa));
        EXPECT_TRUE(abre_principal(*programa));
        EXPECT_TRUE(dialogos.empty());
        // after the program's own registrations, so that the test's stand-ins win
        if (telasDoTeste) {
            telasDoTeste();
            programa->principal->atualiza_comandos();
        }
        return *programa->principal;
    }

    void sql(const QString& texto, const QVariantHash& p = {})
    {
        db::execute(DM->Database, texto, p);
        DM->Transaction().commitRetaining();
    }
    QVariant valor(const QString& texto, const QVariantHash& p = {}) { return db::scalar(DM->Database, texto, p); }

    // A profile that denies the given columns and allows the rest.
    void perfil(int id, const QString& nome, const QStringList& negadas = {})
    {
        sql(QStringLiteral("insert into nivelacesso (idnivel, descricao) values (:id, :nome)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("nome"), nome}});
        for (const QString& c : negadas) // column names of the test itself
            sql(QStringLiteral("update nivelacesso set %1 = 2 where idnivel = :id").arg(c), {{QStringLiteral("id"), id}});
    }
    void usuario(int id, const QString& login, const QString& senha, const QString& perfil = QStringLiteral("ADMINISTRADOR"),
                 int restringe = 2, int empresa = 0, const QString& dica = QString())
    {
        sql(QStringLiteral("insert into usuarios (idusuario, login, senha, perfilacesso, restringeempr, empresa, dica)"
                           " values (:id, :login, :senha, :perfil, :r, :e, :dica)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("login"), login},
             {QStringLiteral("senha"), senha},
             {QStringLiteral("perfil"), perfil},
             {QStringLiteral("r"), restringe},
             {QStringLiteral("e"), empresa ? QVariant(empresa) : QVariant()},
             {QStringLiteral("dica"), dica}});
    }
    // Company 2 with a settings row of its own (LIMITEREG 100).
    void segundaEmpresa()
    {
        sql(QStringLiteral("insert into empresa (idempresa, razao, cnpj) values (2, 'SEGUNDA LTDA', '11.222.333/0001-81')"));
        sql(QStringLiteral("insert into config (idconfig, empresa, limitereg) values (2, 2, 100)"));
    }

    template <class T>
    T* achar(const QString& nome)
    {
        return ::achar<T>(*programa->principal, nome);
    }
    QString painel(int i) { return achar<QLabel>(QStringLiteral("painel%1").arg(i))->text(); }

    UiScript caixas; // every box of the test
    Dialogos janelas{true};
    std::deque<Passo>& dialogos = janelas.fila;
    std::function<void()> telasDoTeste; // the test's screens, registered by abre()
    std::unique_ptr<Programa> programa;
};
