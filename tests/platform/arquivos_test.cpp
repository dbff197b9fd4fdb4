#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Answers the real file dialogs: notes where each one starts and picks `escolha`.
struct Escolhas : Dialogos
{
    QStringList inicios;
    QString escolha;
    Escolhas()
    {
        outros = [this](QDialog& d) -> int {
            auto* f = qobject_cast<QFileDialog*>(&d);
            EXPECT_NE(f, nullptr);
            if (!f)
                return QDialog::Rejected;
            inicios << f->directory().absolutePath();
            if (escolha.isEmpty())
                return QDialog::Rejected;
            f->selectFile(escolha);
            return QDialog::Accepted;
        };
    }
};

QString pasta(const QString& nome)
{
    const QString p = test_dir() + QStringLiteral("/arquivos/") + nome;
    QDir().mkpath(p);
    return QDir(p).absolutePath();
}

} // namespace

// Each kind of file starts in the folder of the last file of that kind, or in the documents.
TEST(Arquivos, DialogsStartInTheLastFolderOfTheirKindOrInTheDocuments)
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString pdf = QStringLiteral("PDF (*.pdf)");
    const QString csv = QStringLiteral("separados por ponto-e-virgula (*.csv)");
    for (const QString& f : {pdf, csv, QString()})
        EXPECT_EQ(ui::pastaInicial(f), documentos) << f.toStdString();

    Escolhas dialogos;
    const QString relatorios = pasta(QStringLiteral("relatórios"));
    dialogos.escolha = relatorios + QStringLiteral("/lista");
    EXPECT_EQ(ui::arquivoSalvar(nullptr, QStringLiteral("Lista de Clientes"), pdf, QStringLiteral(".pdf")),
              relatorios + QStringLiteral("/lista.pdf"));
    // the next PDF starts there, under another filter text of the same kind too
    dialogos.escolha.clear();
    EXPECT_EQ(ui::arquivoSalvar(nullptr, QStringLiteral("Lista"), QStringLiteral("Arquivos PDF (*.pdf)"), QStringLiteral(".pdf")),
              QString());
    EXPECT_EQ(dialogos.inicios.last(), relatorios);
    EXPECT_EQ(ui::pastaInicial(csv), documentos);

    // opening a file remembers its folder for its own kind
    const QString contratos = pasta(QStringLiteral("contratos"));
    QFile(contratos + QStringLiteral("/c.txt")).open(QIODevice::WriteOnly);
    dialogos.escolha = contratos + QStringLiteral("/c.txt");
    EXPECT_EQ(ui::arquivoEscolher(nullptr), contratos + QStringLiteral("/c.txt"));
    dialogos.escolha.clear();
    ui::arquivoEscolher(nullptr);
    EXPECT_EQ(dialogos.inicios.last(), contratos);
    EXPECT_EQ(ui::pastaInicial(pdf), relatorios);

    // a folder that is gone sends the dialog back to the documents
    QDir(relatorios).removeRecursively();
    EXPECT_EQ(ui::pastaInicial(pdf), documentos);
}

// The folder dialog is titled "Selecionar Pasta", offers folders only and starts where it is asked.
TEST(Arquivos, TheFolderDialogIsTitledAndHandsBackTheFolder)
{
    const QString destino = pasta(QStringLiteral("exporta"));
    Dialogos d;
    QString titulo, inicio;
    bool soPastas = false;
    d.outros = [&](QDialog& janela) -> int {
        auto* f = qobject_cast<QFileDialog*>(&janela);
        EXPECT_NE(f, nullptr);
        if (!f)
            return QDialog::Rejected;
        titulo = f->windowTitle();
        inicio = f->directory().absolutePath();
        soPastas = f->fileMode() == QFileDialog::Directory && f->testOption(QFileDialog::ShowDirsOnly);
        f->selectFile(destino);
        return QDialog::Accepted;
    };
    EXPECT_EQ(ui::pastaEscolher(nullptr, destino), destino);
    EXPECT_EQ(titulo, QStringLiteral("Selecionar Pasta"));
    EXPECT_EQ(inicio, destino);
    EXPECT_TRUE(soPastas);
}
