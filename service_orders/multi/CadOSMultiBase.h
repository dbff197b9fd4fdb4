#pragma once

#include "registries/funcionarios/BuscaFuncForm.h"
#include "service_orders/multi/abertura_multipla.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
namespace ui {
class CampoBusca;
class DateEdit;
}

// What the two batch dialogs share: "Data de Cadastro", the deadline in days and its date, the
// seller and the technician, "Situação Atual" and "Tipo de Atendimento", with the settings'
// presets and permissions; "Cadastrar OSs" and "Fechar Janela" below.
class TCadOSMultiBase : public QDialog, public RecebeFuncionario
{
    Q_OBJECT
public:
    void recebe_funcionario(int id, const QString& nome, int tipo) override;

protected:
    // `sufixo` tells the employee lookup which dialog called ("" or "cr").
    TCadOSMultiBase(const QString& sufixo, bool situacaoDigitavel, QWidget* parent);

    // The shared values; false (with the message shown) when a date is malformed.
    bool comum(osmulti::Comum& c);
    // "Confirma a abertura das OSs ?" with `extra` below it.
    bool confirma(const QString& extra = QString());

    QGridLayout* grade() const { return grade_; }
    QVBoxLayout* corpo() const { return corpo_; }
    QPushButton* botaoCadastrar() const { return cadastrar_; }

    os::ConfigOS cfg_;
    os::Sessao sessao() const;

private:
    void diasMudaram();
    void prazoMudou();

    QString sufixo_;
    QGridLayout* grade_;
    QVBoxLayout* corpo_;
    ui::DateEdit* cadastro_;
    QSpinBox* dias_;
    ui::DateEdit* prazo_;
    ui::CampoBusca* vendedor_;
    ui::CampoBusca* tecnico_;
    QComboBox* situacao_;
    QComboBox* tipo_;
    QPushButton* cadastrar_;
};
